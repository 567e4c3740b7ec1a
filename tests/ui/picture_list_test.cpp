// The picture list box: pictures numbered as they are added, each entry
// keeping its own picture as entries come and go (also in a sorted list),
// and the user's choice of an entry told by its position.
#include "runtime/ui/picture_list_box.hpp"
#include "tests/ui/samples.hpp"

namespace samples {
namespace {

struct w_folders : ui::window {
    w_folders() : window("w_folders", ui::window_type::main) {
        plb_1.selectionchanged = [this](int i) { chosen.push_back(plb_1.item_picture(i)); };
    }
    ui::picture_list_box plb_1{this, "plb_1"};
    std::vector<std::string> chosen;
};

class picture_list_test : public ui_test {};

TEST_F(picture_list_test, entries_keep_their_pictures_as_the_list_changes) {
    w_folders w;
    auto& plb = w.plb_1;
    EXPECT_EQ(plb.add_picture("inbox.gif"), 1);
    EXPECT_EQ(plb.add_picture("outbox.gif"), 2);
    EXPECT_EQ(plb.add_item(" ", 1), 1);
    EXPECT_EQ(plb.add_item(" ", 2), 2);
    EXPECT_EQ(plb.insert_item("草稿", 0, 1), 1);
    EXPECT_EQ(plb.item_picture(1), "");
    EXPECT_EQ(plb.item_picture(2), "inbox.gif");
    EXPECT_EQ(plb.item_picture(3), "outbox.gif");
    EXPECT_EQ(plb.delete_item(2), 1);
    EXPECT_EQ(plb.item_picture(2), "outbox.gif");
    EXPECT_EQ(plb.item_picture(3), "");  // out of range
    EXPECT_EQ(plb.delete_item(9), -1);
    plb.reset();
    EXPECT_EQ(plb.total_items(), 0);
    EXPECT_EQ(plb.pictures().size(), 2u);

    plb.set_sorted(true);
    plb.add_item("b", 2);
    plb.add_item("a", 1);
    EXPECT_EQ(plb.item_text(1), "a");
    EXPECT_EQ(plb.item_picture(1), "inbox.gif");
    EXPECT_EQ(plb.item_picture(2), "outbox.gif");
    // A number past the pictures shows none.
    plb.add_item("c", 7);
    EXPECT_EQ(plb.item_picture(3), "");
}

TEST_F(picture_list_test, the_user_chooses_an_entry_by_its_position) {
    ui::open(std::make_unique<w_folders>());
    auto* w = ui::find_window<w_folders>();
    ASSERT_NE(w, nullptr);
    w->plb_1.add_item(" ", w->plb_1.add_picture("inbox.gif"));
    w->plb_1.add_item(" ", w->plb_1.add_picture("outbox.gif"));
    ui.select_item(w->plb_1, 2);
    ui.select_item(w->plb_1, 1);
    EXPECT_EQ(w->chosen, (std::vector<std::string>{"outbox.gif", "inbox.gif"}));
    EXPECT_EQ(w->plb_1.selected_index(), 1);
}

}  // namespace
}  // namespace samples
