// Which members a store's upload carries: those whose row changed at the
// store since its last receive, for head office takes nothing from the
// others (what the store has of them is what head office sent). The receive
// records each member's uploaded columns as the snapshot gave them (hy_jsmd,
// as one text: the same SQL on the same database gives the same text); an
// upload first marks the members whose row is no longer so (their record
// emptied: a member changed since the receive goes in every upload until
// the next, also once it is back as it was, so that head office sees every
// change of its figures), and then carries the marked ones and those the
// receive did not record. A database with no record of its receive (one
// made before it kept one) carries every member.
#pragma once

#include <string>

namespace rt::db {
class transaction;
}

namespace hqlink {

// At the receive, in the snapshot's database `t`: the record of what the
// snapshot gives each member, anew. False with t's error.
bool record_received_members(rt::db::transaction& t);

// At the upload, in the store's database: the members changed since the
// receive marked, committed (the table made first where the database lacks
// it). False with sqlca's error.
bool mark_changed_members(rt::db::transaction& sqlca);

// The condition of the upload's SELECT of hy_member (" WHERE ...").
std::string changed_members_where();

}  // namespace hqlink
