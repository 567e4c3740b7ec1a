// Picture list box (`plb_`): a list box whose entries each show a picture
// beside their text, such as a list of folders recognised by their pictures.
// The list first takes its pictures (file names of the installation, found in
// the picture folder like every picture), numbered from 1; each entry then
// names the number of the picture it shows (0: none).
#pragma once

#include <string>
#include <vector>

#include "runtime/ui/list_box.hpp"

namespace rt::ui {

class picture_list_box : public list_box {
  public:
    using list_box::list_box;

    // Adds a picture to the list's pictures: its number.
    int add_picture(std::string name);
    void delete_pictures();
    const std::vector<std::string>& pictures() const { return pictures_; }

    // Adds an entry that shows picture `picture_index` (in order when sorted,
    // else at the end): its position.
    int add_item(std::string text, int picture_index = 0);
    int insert_item(std::string text, int picture_index, int before);
    int delete_item(int index);
    void reset();

    // The picture number of an entry (0 for none or out of range) and the
    // file name of its picture ("" for none).
    int item_picture_index(int index) const;
    std::string item_picture(int index) const;

  private:
    std::vector<std::string> pictures_;
    std::vector<int> entry_pictures_;  // one per entry, in the entries' order
};

}  // namespace rt::ui
