// Goods on the three roads between stores, on both engines: a warehouse
// transfer from 001 to 002, a transfer out of 001 and its file imported at
// 002, for goods kept by size and goods without sizes (which keep their
// pieces in the first size of their one colour), each document entered as
// its panes hold it. After each road every store's goods stock of the goods
// is the sum of its colour stock, as it was before.
#include <gtest/gtest.h>

#include <array>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/remove/transfer_out/dcdj_save.hpp"
#include "modules/remove/warehouse/tbdj_save.hpp"
#include "runtime/core/files.hpp"
#include "tests/remove/transfer_in/drsp_fixture.hpp"

namespace drsp {
namespace {

struct goods_kind {
    const char* name;
    const char* barcode;
    const char* colour;  // of its size row; nullptr: the line has none
    const char* size;
};

// A document as its window's panes hold it: a header from 001 to 002 (the
// header's columns of the sending and receiving store, the date and the
// handler, in that order), one line of q pieces, and a size row when the
// goods has sizes.
struct document {
    document(const char* header, const char* lines, const char* sizes, std::array<const char*, 4> columns,
             const char* quantity, const goods_kind& k, long q) {
        this->header.set_dataobject(header);
        this->lines.set_dataobject(lines);
        this->sizes.set_dataobject(sizes);
        for (rt::dw::datastore* ds : {&this->header, &this->lines, &this->sizes}) {
            ds->set_transaction(sqlca);
            ds->dberror = [](long, const std::string&, const std::string&, rt::dw::buffer, long) {
                return 1L;
            };
        }
        this->header.insert_row(0);
        const char* values[] = {"001", "002", "20260309", "张三"};
        for (std::size_t n = 0; n < columns.size(); ++n) this->header.set_item(1, columns[n], values[n]);
        this->lines.insert_row(0);
        this->lines.set_item(1, "barcode", k.barcode);
        this->lines.set_item(1, quantity, value(q));
        if (!k.colour) return;
        this->sizes.insert_row(0);
        for (auto [c, v] : {std::pair{"ckdm", "001"}, {"barcode", k.barcode}, {"color", k.colour}})
            this->sizes.set_item(1, c, v);
        this->sizes.set_item(1, k.size, value(q));
    }
    rt::dw::datastore header, lines, sizes;
};

const goods_kind kinds[] = {
    {"goods with sizes", "6901002", "蓝色", "xh02"},
    {"goods without sizes", "6901004", nullptr, nullptr},
};

class drsp_roads_test : public drsp_fixture {
  protected:
    void SetUp() override {
        drsp_fixture::SetUp();
        if (IsSkipped() || HasFailure()) return;
        fs::copy_file(bin + "/out.db", program + "/out.db");
        ASSERT_TRUE(rt::write_file(program + "/tavrel.ini", "[FTP]\nAutoUpload=1\n"));
        for (const goods_kind& k : kinds)
            for (const char* store : {"001", "002"}) ASSERT_EQ(goods_less_colours(store, k.barcode), 0);
    }

    // The store's goods stock of the barcode less the sum of its colour stock.
    long goods_less_colours(const char* store, const char* barcode) {
        std::string sizes = "0";
        for (int n = 1; n <= 20; ++n) sizes += " + COALESCE(" + base::slot(n) + ", 0)";
        const long colours = query("SELECT SUM(" + sizes + ") FROM kc_spmc WHERE ckdm = ? AND barcode = ?",
                                   {value(store), value(barcode)})
                                 .long_or(0);
        return query("SELECT kcsl FROM kc_spxx WHERE ckdm = ? AND barcode = ?",
                     {value(store), value(barcode)})
                   .long_or(-9999) -
               colours;
    }
    long kcsl(const char* store, const char* barcode) {
        return query("SELECT kcsl FROM kc_spxx WHERE ckdm = ? AND barcode = ?",
                     {value(store), value(barcode)})
            .long_or(-9999);
    }

    void warehouse_transfer(const goods_kind& k, long q) {
        document d("dw_tbdj_add", "dw_tbdj_spxx", "dw_tbdj_spmx", {"ckc", "rkc", "tbrq", "dcr"}, "tbsl", k,
                   q);
        remove_lib::tbdj_save save(sqlca, d.header, d.lines, d.sizes);
        ASSERT_EQ(save.run(), remove_lib::tbdj_save::step::none) << save.last_error();
    }

    // The document number of the transfer out saved.
    std::string transfer_out(const goods_kind& k, long q) {
        document d("dw_dcdj_add", "dw_dcsp_add", "dw_dcsp_spmx", {"dcdh", "jsdh", "dcrq", "jsr"}, "amount", k,
                   q);
        remove_lib::dcdj_save save(sqlca, d.header, d.lines, d.sizes, false);
        EXPECT_EQ(save.run(), remove_lib::dcdj_save::step::none) << save.last_error();
        return save.document_key();
    }

    // The goods transfer file of a stored transfer out, as its window writes
    // it (spooled into Upload).
    std::string file_of(const std::string& dcbh) {
        EXPECT_TRUE(written_by_window(dcbh));
        return program + "/Upload/001OUT002" + dcbh + ".cdb";
    }
};

TEST_P(drsp_roads_test, every_road_keeps_the_goods_stock_the_sum_of_its_colour_stock) {
    open_page();
    for (const goods_kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const long out = kcsl("001", k.barcode), in = kcsl("002", k.barcode);
        warehouse_transfer(k, 2);
        EXPECT_EQ(kcsl("001", k.barcode), out - 2);
        EXPECT_EQ(kcsl("002", k.barcode), in + 2);
        for (const char* store : {"001", "002"}) EXPECT_EQ(goods_less_colours(store, k.barcode), 0) << store;

        const std::string dcbh = transfer_out(k, 1);
        EXPECT_EQ(kcsl("001", k.barcode), out - 3);
        EXPECT_EQ(goods_less_colours("001", k.barcode), 0);
        // The stored document carries the size row its line stands for.
        EXPECT_EQ(query("SELECT COUNT(*) FROM kc_dcmx WHERE dcbh = ?", {value(dcbh)}), value(1));

        import(file_of(dcbh), {"导入成功!!!"});
        EXPECT_EQ(kcsl("002", k.barcode), in + 3);
        EXPECT_EQ(goods_less_colours("002", k.barcode), 0);
    }
}

// A file written before transfers out gave goods without sizes their size
// row: the import posts the scarf's two pieces to its one colour all the same.
TEST_P(drsp_roads_test, an_older_file_of_goods_without_sizes_raises_their_colour_too) {
    const long scarves = kcsl("002", "6901004");
    open_page();
    import(make_file("old.db", demo_file_rows()), {"导入成功!!!"});
    EXPECT_EQ(kcsl("002", "6901004"), scarves + 2);
    EXPECT_EQ(goods_less_colours("002", "6901004"), 0);
    EXPECT_EQ(query("SELECT xh01 FROM kc_drmx WHERE barcode = '6901004'"), value(2));
}

TAVREL_BOTH_ENGINES(drsp_roads_test);

}  // namespace
}  // namespace drsp
