// The merges of the stores' members, cards, users and messages into head
// office, each on the merge frame for its upload table:
//   hy_member    wf_member: changed passwords (password_step); member data
//                from the member's own store when the name is a real one and
//                head office holds the member for that store; the
//                last purchase of today's buyers; points redeemed and spending
//                added, points available recomputed, ordinary classes regraded
//                (member_grade)
//   sys_user     wf_user: changed passwords only, of users head office has
//                at the uploading store
//   hy_czlog     wf_czlog: top-ups recorded by czbh; a new one raises its
//                card's balance and top-up total, a known one whose amount or
//                card changed moves the cards by the difference
//   hy_xfmx      wf_xfmx: spending recorded by mxbh; a new one lowers its
//                card's balance, a known one keeps its first values
//   sys_message  wf_message: new message copies added, known ones marked
//                answered when the store's copy is and the recipient is not
//                another store's user
// Only the head-office rows the upload names are read (by key, by card
// number; of the members, those whose file row changes something:
// member_picture); the cards are the card holders' member rows (dw_card_brow). Keys
// are written trimmed; a row without its key is neither stored nor posted.
#pragma once

#include <array>

namespace hqlink {

class merge_frame;

// The member data a member's own store sends in, in the order taken.
inline constexpr std::array<const char*, 12> member_data_columns = {
    "name", "sex", "tjhy", "sffk", "initiateday", "mobile1", "fkr", "ckdm", "pos", "fczy", "jlr", "jczy"};

void wf_member(merge_frame& f);
void wf_user(merge_frame& f);
void wf_czlog(merge_frame& f);
void wf_xfmx(merge_frame& f);
void wf_message(merge_frame& f);

// Registers the five by their tables.
void register_member_merges();

}  // namespace hqlink
