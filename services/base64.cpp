/*
 * Turns bytes into Base64 text and back, three bytes to four characters through a 24-bit group.
 * The decoder is strict about padding, so apart from blanks a byte string has a single accepted
 * spelling. Callers can therefore decode and encode again to get a form fit for comparing.
 */
#include "services/base64.hpp"

#include <array>
#include <cstdint>

namespace services {
namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int digit_of(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        // Bytes left from here on: with one, two "=" close the group; with two, one does.
        const std::size_t n = bytes.size() - i;
        if (n > 1) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (n > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += n > 1 ? alphabet[(group >> 6) & 63] : '=';
        out += n > 2 ? alphabet[group & 63] : '=';
    }
    return out;
}

// Empty or blank text decodes to an empty string, not to nothing, so a caller that needs content
// must check the size.
std::optional<std::string> base64_decode(std::string_view text) {
    std::string chars;
    chars.reserve(text.size());
    for (char c : text)
        if (!is_blank(c)) chars += c;
    if (chars.size() % 4 != 0) return std::nullopt;

    std::string out;
    out.reserve(chars.size() / 4 * 3);
    for (std::size_t i = 0; i < chars.size(); i += 4) {
        const bool last = i + 4 == chars.size();
        std::array<int, 4> d{};
        int pads = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = chars[i + k];
            if (c == '=') {
                // Padding only at the end of the last group, at most two.
                if (!last || k < 2) return std::nullopt;
                ++pads;
                continue;
            }
            // A digit after "=" within the group, as in "QQ=A".
            if (pads > 0) return std::nullopt;
            d[k] = digit_of(c);
            if (d[k] < 0) return std::nullopt;
        }
        const std::uint32_t group = (d[0] << 18) | (d[1] << 12) | (d[2] << 6) | d[3];
        // Bits that fall outside the decoded bytes must be zero. "QQ==" gives 0x410000 and decodes
        // to "A"; "QR==" gives 0x411000 and is refused, though its first byte is the same.
        if ((pads == 1 && (group & 0xff) != 0) || (pads == 2 && (group & 0xffff) != 0)) return std::nullopt;
        out += static_cast<char>((group >> 16) & 0xff);
        if (pads < 2) out += static_cast<char>((group >> 8) & 0xff);
        if (pads < 1) out += static_cast<char>(group & 0xff);
    }
    return out;
}

}  // namespace services
