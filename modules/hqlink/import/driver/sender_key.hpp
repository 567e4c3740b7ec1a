// The check of an upload's sender at head office, before anything of the
// file is opened. A file names its store (its name and sys_upload.ckdm) and
// every store logs in to the one FTP server, so the name alone proves
// nothing: each store signs its uploads with its own key, made when the
// store was set up, whose public half head office registered then
// (sys_upsign, `sitekey register`). A file is expanded only when the key
// head office registered for the store its name gives signed it; a store
// with no key registered, or a file another key signed, is refused by name
// with what to do. No key is ever taken from a file that comes: a store's
// key is replaced only by registering its new public key.
#pragma once

#include <string>

namespace rt::db {
class transaction;
}
namespace base {
class exchange_file;
}

namespace hqlink {

// "" when the signature beside `file` (as listed) is by the key registered
// for the store its name begins with (or by head office's own, for a file it
// marked itself); x then knows the signer. Otherwise why the file is refused,
// for the user.
std::string check_upload_signature(base::exchange_file& x, rt::db::transaction& sqlca,
                                   const std::string& file);

}  // namespace hqlink
