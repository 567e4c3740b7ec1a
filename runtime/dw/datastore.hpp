// A data store: the rows of a data-window object in three buffers with row and
// item status, retrieved from and updated to a transaction. Rows are numbered
// from 1, as scripts number them. Failures are return values (-1, or null for
// an item) with last_error() telling why; the rows stay as they were.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/core/value.hpp"
#include "runtime/dw/dw_object.hpp"
#include "runtime/dw/row_store.hpp"
#include "runtime/dw/row_view.hpp"

namespace rt::db {
class transaction;
}

namespace rt::dw {

using row_predicate = std::function<bool(const row_view&)>;

// What changed, for views that repaint.
struct change {
    enum kind_t {
        reset,
        rows_inserted,
        rows_deleted,
        item_changed,
        rows_reordered,
        current_changed,
        layout_changed
    };
    kind_t kind = reset;
    long row = 0;     // first row concerned
    long count = 0;   // rows concerned
    int column = -1;  // column index for item_changed; -1: several items of the row
};

// The standard database-error box: what a data window shows when its dberror
// handler does not take the error. The ui layer installs it; without one the
// error is only kept in last_error().
void set_db_error_reporter(std::function<void(const std::string& text)> reporter);

class datastore {
  public:
    datastore();
    explicit datastore(std::string_view dataobject);
    virtual ~datastore();
    datastore(const datastore&) = delete;
    datastore& operator=(const datastore&) = delete;

    // --- definition ------------------------------------------------------
    // Sets the data-window object by its registered name: 1, or -1 when no
    // object has that name. The rows are reset.
    long set_dataobject(std::string_view name);
    // Uses a definition given directly (generated ones). The rows are reset.
    long set_definition(dw_object def);
    const std::string& dataobject() const { return def_.name; }
    const dw_object& definition() const { return def_; }
    int column_count() const { return int(def_.columns.size()); }
    int column_index(std::string_view name) const { return def_.column_index(name); }
    // Given anew with each definition, and never the same for two stores of
    // a run: code that keeps column places it found by name sees by it that
    // they still hold.
    std::uint64_t definition_serial() const { return definition_serial_; }

    void set_transaction(db::transaction& t);
    db::transaction* transaction() const { return trans_; }

    // --- retrieve ----------------------------------------------------------
    // Rows read, or -1 on a database error (the rows stay as they were). A
    // filter and sort in force apply to the new rows.
    long retrieve(std::span<const value> args);
    long retrieve(std::initializer_list<value> args = {}) {
        return retrieve(std::span<const value>(args.begin(), args.size()));
    }

    // Reads the rows of the SELECT `batch` at a time, for a copy of a table of
    // any size in the memory of one batch: before each call of `each` every
    // buffer is emptied and the primary buffer filled with the next rows (at
    // most `batch`). `each` returns false to stop early. No filter or sort
    // applies and no retrieve events run. The rows read in all, or -1 on a
    // database error (reported as a retrieve's).
    long retrieve_batches(long batch, const std::function<bool()>& each, std::span<const value> args = {});

    // --- rows and items ----------------------------------------------------
    long row_count() const;
    long filtered_count() const;
    long deleted_count() const;
    // Rows in view or filtered whose status is data-modified or new-modified.
    long modified_count() const;
    // Inserts an empty row (initial values, status new) before `before`, or
    // at the end for 0: the new row's number, or -1.
    long insert_row(long before);
    // Removes a row from view; a row read from the database goes to the
    // delete buffer, a new row is dropped. 1, or -1.
    long delete_row(long row);
    // Drops every row of every buffer (nothing is deleted from the database).
    long reset();

    // Null for a row or column that does not exist (see last_error()).
    value get_item(long row, std::string_view column, buffer b = buffer::primary,
                   bool original = false) const;
    value get_item(long row, int column, buffer b = buffer::primary, bool original = false) const;
    // Every item of a row in one walk over it (out resized to the columns;
    // empty for a row that does not exist): for code that reads many items
    // of each row.
    void get_items(long row, std::vector<value>& out, buffer b = buffer::primary) const;
    // A text item where it is kept, without a copy: valid until the row
    // changes. Nothing (an empty view) for an item that is no text, a null,
    // or a row or column that does not exist: for code that reads the keys
    // of many rows.
    std::string_view text_of(long row, int column, buffer b = buffer::primary) const;
    // Whether an item is null (also for a row or column that does not
    // exist), read from its mark alone: for code that passes over the empty
    // items of many rows without reading each.
    bool is_null(long row, int column, buffer b = buffer::primary) const;
    // 1, or -1 for a row or column that does not exist or a value that does
    // not convert to the column's type (the item keeps its value).
    long set_item(long row, std::string_view column, const value& v, buffer b = buffer::primary);
    long set_item(long row, int column, const value& v, buffer b = buffer::primary);
    // Several items of one row (column index, value) as set_item sets each,
    // all or none: -1 and nothing changed when one does not fit.
    long set_items(long row, std::span<const std::pair<int, value>> items, buffer b = buffer::primary);
    // Items of row `from_row` of `from`'s primary buffer into row `row`, as
    // set_items sets them: each pair names a column of this store and the
    // column of `from` whose item it takes. An item of the column's type
    // goes over as it is kept, without passing through a value.
    long copy_items(long row, const datastore& from, long from_row,
                    std::span<const std::pair<int, int>> columns, buffer b = buffer::primary);

    row_status get_row_status(long row, buffer b = buffer::primary) const;
    // Item status: not-modified or data-modified.
    row_status get_item_status(long row, std::string_view column, buffer b = buffer::primary) const;
    // Sets a row's status (as scripts do to force or prevent a write):
    // not-modified clears the item marks and forgets the original values.
    long set_row_status(long row, row_status s, buffer b = buffer::primary);
    long set_item_status(long row, std::string_view column, row_status s, buffer b = buffer::primary);

    // --- filter, sort, find, selection ----------------------------------------
    // The filter stays in force (also for later retrieves) until replaced;
    // an empty function shows every row. Takes effect at filter().
    void set_filter(row_predicate p) { filter_ = std::move(p); }
    bool has_filter() const { return bool(filter_); }
    // Applies the filter: rows that fail go to the filter buffer, filtered rows
    // that pass come back at the end of the rows in view. 1.
    long filter();
    // Sort criteria "col A, col2 D" (columns or computed fields): 1, or -1 for
    // an unknown name. Takes effect at sort().
    long set_sort(std::string_view criteria);
    long sort();
    // The first row from `start` to `end` (backwards when start > end) for
    // which p holds, 0 when none, -1 for a start outside the rows.
    long find(const row_predicate& p, long start, long end) const;
    // Row 0 selects or clears every row.
    long select_row(long row, bool on);
    bool is_selected(long row) const;
    // The next selected row after `after`, 0 when none.
    long get_selected_row(long after) const;

    // --- SELECT changed at run time --------------------------------------------
    const std::string& sql_select() const { return select_; }
    // The values the SELECT's ? placeholders take.
    const std::vector<value>& sql_select_params() const { return select_params_; }
    // Replaces the SELECT; its ? placeholders take `params`. 1, or -1 when the
    // counts differ.
    long set_sql_select(std::string_view sql, std::vector<value> params = {});
    // Adds "AND (condition)" (or a WHERE) with the condition's bound values.
    long add_condition(std::string_view condition, std::vector<value> params = {});
    // Adds "column IN (?, ...)" with one bound value per element.
    long add_in_condition(std::string_view column, std::vector<value> values);
    // Back to the definition's SELECT.
    void restore_sql_select();

    // --- update ------------------------------------------------------------------
    // Sends deletes, then updates and inserts in row order. 1 on success, -1
    // on failure; a failure leaves every status and the delete buffer as they
    // were, so that after a rollback the same update can run again. With
    // accept, pending edits are taken in first; with reset_flags, a success
    // clears the change flags. An UPDATE or DELETE that finds no row fails
    // (someone changed or removed the row). Consecutive inserts of the same
    // columns go out as one statement, so dberror names the first row of a
    // failing batch. Nothing to send is a success, also without an update table.
    [[nodiscard]] long update(bool accept = true, bool reset_flags = true);
    // Clears the change flags and the delete buffer.
    long reset_update();

    // --- moving rows between buffers and stores -----------------------------------
    // Copies rows start..end of buffer `from` into `target`'s buffer `to`
    // before row `before` (0 or past the end: appended). Columns match by
    // position; copied rows are new-modified. 1, or -1.
    long rows_copy(long start, long end, buffer from, datastore& target, long before, buffer to);
    // Moves rows: within one store a row keeps its status (a move to the
    // delete buffer is a delete); into another store it arrives new-modified.
    long rows_move(long start, long end, buffer from, datastore& target, long before, buffer to);
    // `secondary` shows and changes this store's rows from now on. 1, or -1
    // when the column counts differ.
    long share_data(datastore& secondary);
    // This store gets rows of its own again (empty).
    long share_data_off();

    // --- run-time changes of the layout -------------------------------------------
    // By object name: a column, a computed field, a text, or "<col>_t" for a
    // column's header text. 1, or -1 for an unknown name.
    long set_header_text(std::string_view object, std::string_view text);
    std::string header_text(std::string_view object) const;
    long set_visible(std::string_view object, bool on);
    long set_protect(std::string_view column, bool on);
    long set_width(std::string_view object, int width);
    long set_x(std::string_view object, int x);
    long set_background(std::string_view object, std::int32_t colour);
    // The object's font (columns and texts with a font of their own keep it).
    long set_object_font(const font_spec& f);
    // The size shown, in percent of the design (10 to 400): 1, or -1.
    long set_zoom(int percent);
    int zoom() const { return def_.zoom; }
    // The height of a row (the detail band) in window units (at least 20): 1, or -1.
    long set_detail_height(int units);
    int detail_height() const { return def_.detail_height; }

    // --- what a view and exports need ---------------------------------------------
    // Visible columns in x order.
    std::vector<int> visible_columns() const;
    // The item as shown: display expression, drop-down display value, code
    // table text, display format; "" for null.
    std::string display_text(long row, int column) const;
    bool protected_item(long row, int column) const;
    // The background colour of an item (its expression, or the column's; -1: default).
    std::int32_t background(long row, int column) const;
    // The drop-down child list of a column (its own store), or null.
    datastore* get_child(std::string_view column);

    // --- events --------------------------------------------------------------------
    // 1 suppresses the standard database-error box.
    std::function<long(long code, const std::string& text, const std::string& sql, buffer b, long row)>
        dberror;
    // 1: do not retrieve; 2: keep the rows and append.
    std::function<long()> retrievestart;
    std::function<void(long rows)> retrieveend;

    int add_observer(std::function<void(const change&)> f);
    void remove_observer(int id);

    const std::string& last_error() const { return error_; }
    // Heap bytes held by the rows (all buffers), for the benchmark.
    std::size_t row_bytes() const;

    // Low-level access for row_view and the engine's helpers.
    const dw_row* row_at(long row, buffer b) const;
    const row_store& rows() const { return *rows_; }

  protected:
    // Takes in pending edits (a data-window control's edit text); 1 or -1.
    virtual long accept_pending() { return 1; }
    void notify(const change& c) const;
    long fail(std::string text) const;

  private:
    friend class row_view;
    friend class update_writer;
    friend class update_run;
    dw_row* row_mut(long row, buffer b);
    // A row about to change: one as retrieved keeps its original values and
    // is modified from then on, a new one is a new modified one.
    void mark_changing(dw_row& r);
    long resolve_column(std::string_view name) const;
    void make_children();
    dw_row new_row() const;
    void make_initial_row();
    long report_db_error(long code, const std::string& text, const std::string& sql, buffer b, long row);
    long insert_rows(std::vector<dw_row> rows, long before, buffer to);
    void apply_filter_and_sort_after_retrieve();

    dw_object def_;
    std::uint64_t definition_serial_;
    packed_row initial_row_;                  // a new row's items (new_row)
    std::vector<std::uint8_t> column_types_;  // def_'s, in one place for copy_items
    std::string select_;
    std::vector<value> select_params_;
    db::transaction* trans_ = nullptr;
    std::shared_ptr<row_store> rows_;
    row_predicate filter_;
    struct sort_key {
        int column;  // >= 0: column index; < 0: -(computed index) - 1
        bool ascending;
    };
    std::vector<sort_key> sort_;
    std::map<std::string, std::unique_ptr<datastore>> children_;
    std::vector<std::pair<int, std::function<void(const change&)>>> observers_;
    int next_observer_ = 1;
    mutable std::string error_;
};

}  // namespace rt::dw
