// The check of an upload's sender at head office. A file names its store
// (sys_upload.ckdm) and every store logs in to the one FTP server, so the
// name alone proves nothing: each store signs its uploads with a key of its
// own (services::sign_upload, the signature beside the file as <file>.sig).
// Head office records a store's public key with the first signed file it
// takes from that store (sys_upsign) and from then on takes only files of
// that store that this key signed. A store reinstalled has a new key: head
// office deletes the store's row of sys_upsign (README) and the next signed
// file records the new one.
#pragma once

#include <string>

namespace rt::db {
class transaction;
}

namespace hqlink {

// "" when `file` (as listed) is signed, and signed by the key head office
// holds for store `ckdm`, which is recorded (committed on sqlca) when head
// office holds none yet; otherwise why the file is refused, for the user.
std::string check_sender_key(rt::db::transaction& sqlca, const std::string& file, const std::string& ckdm);

}  // namespace hqlink
