// The signature of a store's upload: each store signs its uploads with a key
// of its own, the installation file upload.key of the program folder
// (Ed25519, PKCS#8 PEM, readable by its owner only), made on its first
// upload. The signature travels beside the file as <file>.sig, two lines:
//
//   ed25519 <Base64 of the 32-byte public key>
//   <Base64 of the 64-byte signature>
//
// The signed message is "tavrel-upload-1\n" followed by the SHA-512 of the
// file's bytes, so that a file of any size is read in pieces. Head office
// keeps each store's public key and takes only files that key signed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace services {

inline constexpr std::string_view signature_suffix = ".sig";

// The text of the signature file of `file`, signed with the key of
// `program_folder` (made when there is none); nothing, with `error` for the
// user, when the key cannot be read or made or the file cannot be read.
std::optional<std::string> sign_upload(const std::string& program_folder, const std::string& file,
                                       std::string& error);

// The public key (its Base64, as the signature file gives it) whose
// signature `signature` (a signature file's text) is of `file`'s bytes;
// nothing, with `why` for the user, for a text that is no signature or a
// signature that does not fit the file.
std::optional<std::string> upload_signer(std::string_view signature, const std::string& file,
                                         std::string& why);

}  // namespace services
