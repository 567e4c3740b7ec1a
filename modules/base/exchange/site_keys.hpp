// A site's keys, made when the site is set up (mksite, and sitekey for a
// site set up before), and head office's register of the stores' keys.
//
// Head office: upload.key, its signing key; hq.pub, the public half every
// store takes with ftp.key, the chain's key of the FTP passwords; its own key
// registered under its own code (sys_upsign), so that it goes down to the
// stores with the snapshot and checks head office's own transfer files.
// A store: upload.key and <code>.pub, its public half, which head office
// registers. A key is replaced only by registering a store's new public key.
#pragma once

#include <string>

#include "services/file_signature.hpp"

namespace rt::db {
class transaction;
}

namespace base {

struct site_keys {
    std::string key;          // Base64 of the site's public key
    bool key_made = false;    // upload.key made now
    bool ftp_made = false;    // ftp.key made now (head office)
    std::string public_file;  // the public key file written
};

// Makes what the folder lacks of the site's keys and writes its public key
// file; a store needs head office's hq.pub and ftp.key in the folder first.
// "" when done, else why (nothing made then).
std::string make_site_keys(const std::string& folder, const std::string& code, const std::string& name,
                           bool head_office, site_keys& made);

// Head office registers a store's key (its public key file, read): the
// store's row of kc_cku is added when head office has none (the file names
// the store), and sys_upsign holds the key from then on, replacing the one
// registered before (`replaced` the day it was registered). Refused, with
// why: head office's own code, a code that is head office's in kc_cku, a key
// another store holds. Committed on t; "" when registered.
std::string register_store_key(rt::db::transaction& t, const services::public_key_file& k,
                               const std::string& file_name, std::string& replaced);
// The site's own key registered under its own code: head office's, which
// goes down to the stores with the snapshot and checks its transfer files.
std::string register_own_key(rt::db::transaction& t, const std::string& store, const std::string& key);

}  // namespace base
