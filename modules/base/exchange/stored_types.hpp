// The types a database file stores for the fields of a table's rows, read
// from the file's own pages: each row's record header names the type of
// every field it holds, so a table's rows are told apart by their types
// without a value of them being taken out through the engine, at a small
// part of a scan's cost.
//
// Only for a file the engine's own check has just passed, open with nothing
// writing it (its journal played back, no write-ahead log): the reader
// trusts the pages to be the table's tree, yet gives up on anything it does
// not know for sure (a page that is neither of a table's tree, a cell or a
// header outside its page, a record with fewer fields than asked for, a
// field type the file format keeps for itself, a tree deeper or larger than
// the file), and the caller then asks the engine instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace base {

class stored_types {
  public:
    // Opens the database file for reading; usable() false when it cannot,
    // when its header does not give a page size the engine uses, or when it
    // is in write-ahead mode.
    explicit stored_types(const std::string& path);
    stored_types(const stored_types&) = delete;
    stored_types& operator=(const stored_types&) = delete;
    ~stored_types();
    bool usable() const { return fd_ >= 0; }

    enum class found { none, text_or_blob, unsure };
    // Whether any row of the table whose tree starts at page `root` holds a
    // text or a blob in one of `fields` (their places in the record, the
    // table's columns in order when it has no hidden or generated one).
    found text_or_blob(std::uint32_t root, const std::vector<std::size_t>& fields);

  private:
    bool read_page(std::uint32_t page);
    found leaf(const std::vector<unsigned char>& wanted) const;

    int fd_ = -1;
    std::uint32_t page_size_ = 0;
    std::uint32_t usable_ = 0;  // the page size less the bytes each page keeps at its end
    std::uint32_t pages_ = 0;
    std::vector<unsigned char> page_;
};

}  // namespace base
