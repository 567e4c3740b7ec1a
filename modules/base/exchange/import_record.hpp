// The record of the documents a site has taken in from exchange files
// (kc_import): one row per document, by the file's kind, the sending store
// and the sender's document number, written in the import's unit of work,
// so that a document is imported once however often its file, or a copy of
// it, is offered. Store and number are compared as the system compares
// them: blanks around them do not count (every blank a keyboard types, the
// full-width one of a Chinese input method too), nor does the case of letters
// (store codes are typed in either case; numbers are the sender's keys, of
// digits and store codes). They are recorded so written, trimmed and in
// capitals, so that the record's key itself refuses a second copy written
// another way; rows recorded before in another form are found as well.
#pragma once

#include <string>

#include "runtime/core/value.hpp"
#include "runtime/db/transaction.hpp"

namespace base {

// A store code or document number as the record holds it.
std::string import_record_key(const rt::value& v);

// 0 when the document is recorded under `kind`, 100 when it is not, -1 when
// the record cannot be read (tx's error text).
long find_import_record(rt::db::transaction& tx, const std::string& kind, const rt::value& sender,
                        const rt::value& number);

// Records the document, with the number it was given here and the day of the
// import, in tx's unit of work; the sqlcode (a copy recorded meanwhile by
// another computer meets the record's key).
[[nodiscard]] long add_import_record(rt::db::transaction& tx, const std::string& kind,
                                     const rt::value& sender, const rt::value& number,
                                     const std::string& drbh, const std::string& day);

}  // namespace base
