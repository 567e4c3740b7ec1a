// The signatures of the exchange files. Every site signs the files it sends
// with a key of its own, the installation file upload.key of its program
// folder (Ed25519, PKCS#8 PEM, readable by its owner only), made when the
// site is set up and never by a program that finds none: a store's upload
// and its goods and gift transfer files, head office's snapshot. The
// signature travels beside the file as <file>.sig:
//
//   ed25519 <Base64 of the 32-byte public key>
//   <Base64 of the 64-byte signature>
//   file <kind> <bytes> <name>
//
// The signed message is a line naming the kind of file ("tavrel-upload-1\n",
// "tavrel-snapshot-1\n", ...) followed by the SHA-512 of the file's bytes,
// so that a file of any size is read in pieces and a signature of one kind
// of file never stands for another kind. The third line is not signed: it
// says what the signature was made for, so that a refusal can tell another
// file's signature from a file changed after it was signed. (Uploads signed
// before it was written have two lines.)
//
// The public half goes where the site's files are read: a store's to head
// office, which registers it (sys_upsign); head office's to every store, as
// the file hq.pub of its program folder. A public key file:
//
//   tavrel public key
//   store <the site's store code>
//   name <the site's name>
//   ed25519 <Base64 of the public key>
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace services {

enum class signed_kind { upload, snapshot, transfer, gift_transfer };

inline constexpr std::string_view signature_suffix = ".sig";
inline constexpr std::string_view site_key_name = "upload.key";
// Head office's public key in a store's program folder.
inline constexpr std::string_view head_office_key_name = "hq.pub";
// A signature file is three short lines; anything much longer is none.
inline constexpr std::int64_t longest_signature = 4096;

// The site's key file in `folder`.
std::string site_key_path(const std::string& folder);
// What a program that needs the site's key says when the folder has none.
std::string missing_site_key_text(const std::string& folder);

// Makes the site's key in `folder` when it has none (the site's set-up).
// The Base64 public key of the key the folder holds then, or nothing with
// `error`; `made` tells whether this call made it.
std::optional<std::string> make_site_key(const std::string& folder, bool& made, std::string& error);
// The Base64 public key of the site's key; nothing, with `error` for the
// user, when the folder has no key or it cannot be read.
std::optional<std::string> site_public_key(const std::string& folder, std::string& error);

// The text of the signature file of `file` of `kind`, signed with the key of
// `program_folder`; nothing, with `error` for the user, when the folder has
// no key (none is made here) or the file cannot be read.
std::optional<std::string> sign_file(const std::string& program_folder, signed_kind kind,
                                     const std::string& file, std::string& error);

// The public key (its Base64) whose signature of `kind` lies beside `file`
// (<file>.sig) and fits the file's bytes; nothing, with `why` for the user,
// naming the signature file: none, empty, too long, no signature, a
// signature of another kind or of another file, the file changed after it
// was signed.
std::optional<std::string> file_signer(const std::string& file, signed_kind kind, std::string& why);
// The same for a signature file's text.
std::optional<std::string> signature_signer(std::string_view signature, signed_kind kind,
                                            const std::string& file, const std::string& signature_name,
                                            std::string& why);

// What a kind of file is called in the system's words ("上传文件", ...).
std::string signed_kind_text(signed_kind kind);

struct public_key_file {
    std::string store;  // the site's store code
    std::string name;   // the site's name
    std::string key;    // Base64 of the public key
};
std::string public_key_text(const public_key_file& k);
// Nothing, with `why`, for a file that cannot be read or is no public key file.
std::optional<public_key_file> read_public_key_file(const std::string& path, std::string& why);

}  // namespace services
