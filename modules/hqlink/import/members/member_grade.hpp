// The member classes and what head office does with them: the grade rule
// wf_type, which the member merge runs on a member's row, and the
// recomputation wf_update_member of every member's visits, purchase total,
// points and class from the sales (no step of the import wizard runs it).
//
// The class list is dw_member_type (sys_hylb), its rows in the list's order:
// row 1 the top class, then by falling points figure `ljjf`. The grade rule
// with points P: with one class, that class; with more, P at least row 2's
// figure gives row 1's class, else the last class whose figure exceeds P and
// whose grade is not 1. A member given a class takes its name (trimmed) into
// `mtype` and its discount into `discount`; no class to give leaves both.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/value.hpp"
#include "runtime/dw/datastore.hpp"

namespace rt::db {
class transaction;
}

namespace hqlink {

struct member_class {
    std::string hytype;  // trimmed
    rt::value grade, ljjf, money, discount;
};

// The class list, read once for the members it grades.
struct member_classes {
    std::vector<member_class> rows;
    // Reads dw_member_type on `t`; false (with `error`) when it cannot.
    bool read(rt::db::transaction& t, std::string& error);
};

// The grade rule of the member merge on row `row` of `dw` (columns `mtype`
// and `discount`): the threshold is row 2's figure with its fraction dropped,
// and a threshold below 1 switches the rule off (returns ""). Returns the
// class name written, "" when none.
std::string wf_type(rt::dw::datastore& dw, long ll_jfen, long row, const member_classes& classes);
// The same, reading the class list itself.
std::string wf_type(rt::dw::datastore& dw, long ll_jfen, long row, rt::db::transaction& sqlca);

// Recomputes every member of dw_member_brow from xs_sale: accumulatetime
// (sales counted by card number), accumulatevalue (their ssje summed), jfen
// (the total over the class's money per point, at least 1, fraction
// dropped), the class by the grade rule on the stored threshold (no
// switching off), minconsumevalue 0; one save and commit, or a rollback and
// "会员积分更新失败!!!".
void wf_update_member(rt::db::transaction& sqlca);

}  // namespace hqlink
