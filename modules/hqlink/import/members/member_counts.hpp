// The member figures a store's files carry (points redeemed, yfen; spending,
// ljxf), as the store counts them: each of its databases (the file's
// source) counts on from what the snapshot it last received gave each
// member, so its files of one count carry the same figures again and again,
// raised by sales and lowered by returns.
//
// Head office takes the count and its baseline from its own records, never
// from the file: the snapshot the file names (sys_dnload, carried in it)
// must be one head office made (sys_dnbh), and what it gave each member is
// head office's record of it (hy_dnjf). A count head office never made is
// refused by name and its figures add nothing. The counts of the kind
// before (a store's own number of its receive, which head office listed in
// hy_jsbh when it took a file of it) are taken on from what head office
// added of them (hy_jsjf), else from the file's hy_jsqc.
//
// Per store, source and count head office records the figures of the newest
// file it took, by serial (hy_upjf), and the count's serials (hy_upjs): a
// newer file of the count adds its change with its sign (a return lowers
// the figures), an older one adds nothing, so that in any order the files
// of one count add what the store did since its snapshot once. A count's
// records stay for kept_record_days after the first file of a newer count
// of the source came in (a file uploaded before the store's receive may
// still come late), then go (zt 0): a file of a count gone adds nothing. A
// file without a serial adds nothing either: the source's next file brings
// the same totals.
//
// The count's records are read whole (they hold the members the store's
// figures moved for since its snapshot, few), what the snapshot gave once
// for the run (head office's record of it never changes while it is kept):
// so the member merge can tell, without reading head office's members,
// which of a file's members its figures move at all.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/core/value.hpp"
#include "runtime/dw/datastore.hpp"

namespace hqlink {

class merge_frame;
class key_index;

class member_counts {
  public:
    explicit member_counts(merge_frame& f);
    ~member_counts();

    // Reads the records of the file's count; false fails the table with
    // `failure`.
    bool open(const std::string& failure);
    // Whether the file's figures add anything at all (its count stands, it
    // is the count's newest file).
    bool adds() const { return standing_ == standing::adds; }
    // Whether what a member's figures stand at, as head office added them,
    // is known for every member (false for a count of the kind before,
    // whose starting figures the file itself carries).
    bool knows_every_member() const { return !old_kind_; }
    // What head office has added of a member's figures by the count (those
    // of its newest file taken, else what the count started from).
    std::pair<rt::decimal, rt::decimal> standing_at(const std::string& no) const;
    // What a member's figures of this file add (yfen, ljxf).
    std::pair<rt::decimal, rt::decimal> take(const std::string& no, rt::decimal yfen, rt::decimal ljxf);
    // The figures and the count's serials, in the merge's unit of work, and
    // the source's counts gone by for long enough dropped.
    bool save(const std::string& failure);

  private:
    enum class standing { adds, older, gone, refused, unnumbered };
    bool count_made(const std::string& failure);
    bool read_baseline(const std::string& failure);
    bool drop_old_counts(const std::string& failure);

    merge_frame& f_;
    standing standing_ = standing::adds;
    bool old_kind_ = false;  // a count of the kind before head office numbered its snapshots
    rt::dw::datastore figures_, counts_;
    std::unique_ptr<key_index> at_;
    long count_row_ = 0;  // the file's count in counts_
    // What the count started each member from: kept for the run (a
    // snapshot's), or read for this file (a count of the kind before).
    using figures_by_member = std::unordered_map<std::string, std::pair<rt::decimal, rt::decimal>>;
    const figures_by_member* baseline_ = nullptr;
    figures_by_member own_baseline_;
};

}  // namespace hqlink
