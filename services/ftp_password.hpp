// The protected form of the FTP passwords stored in sys_option (xm03):
// "enc1:" and the Base64 of nonce, AES-256-GCM cipher text and tag. The key
// is the installation file ftp.key in the program folder (64 hex digits),
// made with a random key on the first protect; it never goes into the
// database, so a copy of the database alone does not give the passwords away.
//
// The FTP rows travel between the sites of a chain (head office's send-down
// replaces a store's, a store's upload reaches head office), so the whole
// chain shares one key: head office's ftp.key, which every site copies into
// its program folder once, with its installation (README).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace services {

// The chain's key in `folder`: made when there is none (head office's
// set-up). False when it cannot be read or made; `made` whether this call
// made it.
bool make_ftp_key(const std::string& program_folder, bool& made);
// The key file of a program folder.
std::string ftp_key_path(const std::string& program_folder);

// Nothing when there is no program folder or the key cannot be read or made.
std::optional<std::string> protect_password(const std::string& program_folder, std::string_view clear);
// A value without the "enc1:" mark is a password stored in the clear by an
// earlier version and is given back as it is. A protected value that does not
// open (no key, another key, altered text) gives the empty text.
std::string clear_password(const std::string& program_folder, std::string_view stored);
// False for a protected value that does not open with the folder's key (a
// row protected at a site with another ftp.key, or altered); true for every
// other value.
bool password_opens(const std::string& program_folder, std::string_view stored);

}  // namespace services
