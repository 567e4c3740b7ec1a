// The pickup slip byte for byte on the port against the slips in golden/
// (GBK, CR LF): the store's name centred, values padded to their columns or
// running past them, unset values printed empty, the trips' mask, the remark
// in pieces and slices; the switch, a port that takes nothing, and slips
// appended one after another.
#include <gtest/gtest.h>

#include "modules/remove/notes/note_slip.hpp"
#include "runtime/core/files.hpp"
#include "tests/remove/notes/thgl_fixture.hpp"

namespace thgl {
namespace {

class thgl_slip : public site {
  protected:
    struct stored {
        std::string thdh;
        value amount;
        const char* sfmd;
        value cs;
        value jsr;
        value czy;
        const char* riqi;
        const char* times;
        value bz;
    };
    void store(const stored& n, bool collected = false) {
        exec(
            "INSERT INTO kc_thgl (thdh, ckdm, amount, sfmd, cs, jsr, czy, riqi, times, pos, bz, isth, thr, "
            "thrq, thsj) "
            "VALUES (?, '001', ?, ?, ?, ?, ?, ?, ?, '01', ?, ?, ?, ?, ?)",
            {n.thdh, n.amount, n.sfmd, n.cs, n.jsr, n.czy, n.riqi, n.times, n.bz, collected ? 0L : 1L,
             collected ? value("王五") : value(), collected ? value("20240502") : value(),
             collected ? value("143000") : value()});
    }
    // The slip of a stored note, printed from the window that shows it.
    void print(const std::string& thdh) {
        run(
            "see", [&](w_thgl_add& w) { w.wf_print(); }, thdh);
    }
    static std::string golden(const std::string& name) {
        const auto bytes = rt::read_file(std::string(TAVREL_SOURCE_DIR) + "/tests/remove/golden/" + name);
        EXPECT_TRUE(bytes) << name;
        return bytes.value_or("");
    }
    static value trips(const char* t) { return value(t).converted_to(rt::value_type::decimal); }
};

TEST_P(thgl_slip, each_slip_is_byte_for_byte_its_golden_file) {
    const std::string thirty = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
    const std::string hundred =
        "0123456789012345678901234567890123456789012345678901234567890123456789"
        "012345678901234567890123456789";
    struct slip_case {
        const char* golden;
        const char* company;
        stored note;
    };
    const slip_case cases[] = {
        {"thgl_worked.slip",
         "岚川服饰一店",
         {"00000101000009", 3L, "总部仓库-一店", trips("1"), "王五", "张三", "20240501", "093000",
          "春装两包、配件一包"}},
        // A number past its column, the handler and operator unset, trips
        // of 0, a remark of 30 Chinese characters and one of 45 letters.
        {"thgl_wide.slip",
         "ABC服饰",
         {"NO-2024-0501-ABCDEFGH", 999999L, "火车站货运部-一店", trips("0"), value(), value(), "20241231",
          "235959", thirty + "\rabcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHI"}},
        // A name of 40 columns, negative pieces, pieces of the remark split
        // at carriage returns (two in a row, one before a line feed), 100
        // letters and exactly 40.
        {"thgl_breaks.slip",
         "岚川服饰连锁有限公司第一百号分店总部仓库",
         {"T1", -2L, "一店-二店", trips("12.5"), "张三丰", "李四", "20240229", "000001",
          "甲\r\r乙\r\n丙\r" + hundred + "\rABCDABCDABCDABCDABCDABCDABCDABCDABCDABCD"}},
        // No remark and no trips.
        {"thgl_plain.slip",
         "岚川店",
         {"00000101000010", 1L, "物流园-二店", value(), "赵六", "张三", "20240501", "120000", value()}},
    };
    direct_printing("1");
    for (const slip_case& c : cases) {
        SCOPED_TRACE(c.golden);
        std::filesystem::remove(port);
        gs_company = c.company;
        store(c.note);
        print(c.note.thdh);
        EXPECT_EQ(printed(), golden(c.golden));
    }
}

TEST_P(thgl_slip, a_collected_note_prints_the_same_and_slips_are_appended) {
    gs_company = "岚川服饰一店";
    direct_printing("1");
    store({"00000101000009", 3L, "总部仓库-一店", trips("1"), "王五", "张三", "20240501", "093000",
           "春装两包、配件一包"},
          true);
    print("00000101000009");
    print("00000101000009");
    EXPECT_EQ(printed(), golden("thgl_worked.slip") + golden("thgl_worked.slip"));
}

TEST_P(thgl_slip, nothing_is_printed_when_printing_is_off_or_the_port_takes_nothing) {
    for (const value& off : {value("0"), value()}) {
        direct_printing(off);
        print(waiting);
        EXPECT_FALSE(rt::file_exists(port));
    }
    // Without the setting, and with a port that cannot be opened: nothing,
    // and nothing said.
    exec("DELETE FROM sys_option WHERE name = ?", {"直接打印"});
    print(waiting);
    port = folder + "/no such folder/lpt1";
    direct_printing("");
    print(waiting);
    EXPECT_FALSE(rt::file_exists(port));
    // The empty switch is on.
    port = folder + "/lpt1";
    direct_printing("");
    print(waiting);
    EXPECT_TRUE(rt::file_exists(port));
}

TEST(thgl_slip_number, the_trips_mask) {
    struct number {
        value v;
        const char* shown;
    };
    for (const number& n :
         {number{value(2L), "2.00"}, number{value("12.5"), "12.50"}, number{value(0L), ".00"},
          number{value("0.5"), ".50"}, number{value("-0.5"), "-.50"},
          number{value("1234567.891"), "1234567.89"}, number{value(), ""}}) {
        SCOPED_TRACE(n.shown);
        EXPECT_EQ(remove_lib::slip_number(n.v.converted_to(rt::value_type::decimal), "######.00"), n.shown);
    }
}

INSTANTIATE_TEST_SUITE_P(sqlite, thgl_slip, testing::Values(backend::sqlite), dbtest::engine_name);

}  // namespace
}  // namespace thgl
