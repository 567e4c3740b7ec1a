/*
 * Measures, cuts, searches and converts UTF-8 text by character rather than by byte. char_size
 * decides where a character ends and offset_of turns a count of characters into a byte offset;
 * cutting and searching rest on these two, so they scan from the front and take time in proportion
 * to the text. The GBK functions take the same characters and pass them through an iconv_handle,
 * of which a thread keeps one for each direction. trim_view returns part of the caller's text and
 * is valid only as long as that text is.
 */
#include "runtime/core/text.hpp"

#include <iconv.h>

#include <cerrno>

#include "runtime/core/value.hpp"

namespace rt {

namespace {

// Bytes of the character that starts at s[i]: the length of a well-formed
// UTF-8 sequence (no overlong forms, no surrogates, nothing above U+10FFFF),
// otherwise 1, so that a stray byte is a character of its own.
std::size_t char_size(std::string_view s, std::size_t i) {
    // Plain char may be signed, so bytes from 0x80 up are made unsigned before the range tests.
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    // Some lead bytes narrow this range: after E0 anything below A0 is overlong, after ED anything
    // above 9F is a surrogate, after F0 anything below 90 is overlong, and after F4 anything above
    // 8F exceeds U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 1;
    }
    // A sequence cut off by the end of the text falls apart into single bytes: E4 BD alone counts
    // as two characters.
    if (i + n > s.size()) return 1;
    if (b(i + 1) < lo || b(i + 1) > hi) return 1;
    for (std::size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 1;
    return n;
}

// Byte offset after the first n characters (s.size() when s is shorter).
std::size_t offset_of(std::string_view s, std::int64_t n) {
    // For "a中b" and n = 2 this steps 1 and then 3 bytes, giving 4; n <= 0 gives 0.
    std::size_t i = 0;
    while (n > 0 && i < s.size()) {
        i += char_size(s, i);
        --n;
    }
    return i;
}

// An iconv descriptor kept per thread and direction: opening one costs far
// more than converting the few characters of a slip line.
class iconv_handle {
  public:
    iconv_handle(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~iconv_handle() {
        if (ok()) iconv_close(cd_);
    }
    iconv_handle(const iconv_handle&) = delete;
    iconv_handle& operator=(const iconv_handle&) = delete;

    // iconv_open reports failure as -1 cast to iconv_t, not as null.
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The whole text converted; nothing when any byte fails.
    std::optional<std::string> convert(std::string_view in) {
        if (!ok()) return std::nullopt;
        // The handle is reused, so any state left by an earlier conversion that failed midway is
        // reset first.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // The extra 8 bytes keep the buffer from being empty, so that doubling it below makes
        // room.
        std::string out(in.size() * 2 + 8, '\0');
        // iconv does not write through its input pointer; the cast only meets
        // its historical signature.
        char* ip = const_cast<char*>(in.data());
        std::size_t il = in.size();
        std::size_t done = 0;
        while (il > 0) {
            char* op = out.data() + done;
            std::size_t ol = out.size() - done;
            std::size_t r = iconv(cd_, &ip, &il, &op, &ol);
            // iconv has moved ip and il past what it converted, so after E2BIG the loop goes on
            // from there; done is kept as an offset because resize may move the buffer.
            done = static_cast<std::size_t>(op - out.data());
            if (r != static_cast<std::size_t>(-1)) break;
            if (errno != E2BIG) return std::nullopt;
            out.resize(out.size() * 2);
        }
        out.resize(done);
        return out;
    }

  private:
    iconv_t cd_;
};

std::optional<std::string> utf8_to_gbk(std::string_view s) {
    // A descriptor carries conversion state, so threads must not share one. If opening it fails,
    // each conversion on this thread returns nothing.
    thread_local iconv_handle h("CP936", "UTF-8");
    return h.convert(s);
}

// GBK width of the one character s[i .. i+n).
std::int64_t gbk_width(std::string_view s, std::size_t i, std::size_t n) {
    if (n == 1) return 1;  // ASCII, or a stray byte
    auto g = utf8_to_gbk(s.substr(i, n));
    return g ? static_cast<std::int64_t>(g->size()) : 1;
}

}  // namespace

std::size_t char_bytes(std::string_view s, std::size_t i) {
    return char_size(s, i);
}

std::int64_t len(std::string_view s) {
    std::int64_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += char_size(s, i)) ++n;
    return n;
}

std::string left(std::string_view s, std::int64_t n) {
    if (n <= 0) return {};
    return std::string(s.substr(0, offset_of(s, n)));
}

std::string right(std::string_view s, std::int64_t n) {
    if (n <= 0) return {};
    std::int64_t total = len(s);
    if (n >= total) return std::string(s);
    return std::string(s.substr(offset_of(s, total - n)));
}

std::string mid(std::string_view s, std::int64_t start) {
    if (start < 1) return {};
    return std::string(s.substr(offset_of(s, start - 1)));
}

std::string mid(std::string_view s, std::int64_t start, std::int64_t n) {
    if (start < 1 || n <= 0) return {};
    std::size_t b = offset_of(s, start - 1);
    // A start past the end leaves b at s.size(), where substr gives an empty view instead of
    // throwing.
    std::string_view rest = s.substr(b);
    return std::string(rest.substr(0, offset_of(rest, n)));
}

std::string dashed_day(std::string_view yyyymmdd) {
    if (const std::optional<date> d = date::typed(yyyymmdd)) return d->iso();
    // Short text leaves a part short or empty rather than failing: "2026123" becomes "2026-12-3".
    return mid(yyyymmdd, 1, 4) + "-" + mid(yyyymmdd, 5, 2) + "-" + mid(yyyymmdd, 7, 2);
}

std::int64_t pos(std::string_view s, std::string_view sub, std::int64_t start) {
    if (sub.empty()) return 0;
    if (start < 1) start = 1;
    std::size_t i = offset_of(s, start - 1);
    // chars counts along with i: for "a" in "中文a", i goes 0, 3, 6 and the result is 3.
    std::int64_t chars = start - 1;
    // Walk by characters so that a match never starts inside a character.
    for (; i < s.size(); i += char_size(s, i), ++chars)
        if (s.substr(i, sub.size()) == sub) return chars + 1;
    return 0;
}

std::string fill(std::string_view s, std::int64_t n) {
    if (s.empty() || n <= 0) return {};
    std::int64_t unit = len(s);
    std::string out;
    // fill("ab", 5) appends "ab" twice and then left("ab", 1), giving "ababa"; s is not empty
    // here, so unit is at least 1 and the loop ends.
    while (n >= unit) {
        out += s;
        n -= unit;
    }
    out += left(s, n);
    return out;
}

std::string space(std::int64_t n) {
    return n <= 0 ? std::string() : std::string(static_cast<std::size_t>(n), ' ');
}

std::string ltrim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    return std::string(s);
}

std::string rtrim(std::string_view s) {
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string trim(std::string_view s) {
    return std::string(trim_view(s));
}

std::string_view trim_view(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view typed_blanks() {
    return " \t\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A"
           "\u200B\u202F\u205F\u3000\uFEFF";
}

std::string trim_typed_blanks(std::string_view s) {
    // One character of the blanks at the front (or back) of s: its length.
    auto blank_at = [](std::string_view text, bool front) -> std::size_t {
        const std::string_view blanks = typed_blanks();
        for (std::size_t at = 0; at < blanks.size();) {
            const std::size_t n = char_bytes(blanks, at);
            const std::string_view b = blanks.substr(at, n);
            // Whole characters are compared, so a multi-byte blank is removed in full or not at
            // all.
            if (text.size() >= n && (front ? text.substr(0, n) : text.substr(text.size() - n)) == b) return n;
            at += n;
        }
        return 0;
    };
    while (const std::size_t n = blank_at(s, true)) s.remove_prefix(n);
    while (const std::size_t n = blank_at(s, false)) s.remove_suffix(n);
    return std::string(s);
}

std::string upper(std::string_view s) {
    std::string out(s);
    // Changing single bytes is enough: the bytes of a multi-byte UTF-8 character are all 0x80 or
    // above and never match a letter.
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string replace(std::string_view s, std::int64_t start, std::int64_t n, std::string_view with) {
    if (start < 1) start = 1;
    if (n < 0) n = 0;
    std::size_t b = offset_of(s, start - 1);
    // The end is measured from b: replacing 3 characters from character 2 of "abcde" gives b = 1
    // and e = 4, so "a" and "e" stay.
    std::size_t e = b + offset_of(s.substr(b), n);
    std::string out(s.substr(0, b));
    out += with;
    out += s.substr(e);
    return out;
}

std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(s);
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s.substr(i, from.size()) == from) {
            out += to;
            i += from.size();
        } else {
            // Stepping by whole characters keeps a match from starting inside one.
            std::size_t n = char_size(s, i);
            out += s.substr(i, n);
            i += n;
        }
    }
    return out;
}

std::int64_t gbk_len(std::string_view s) {
    std::int64_t width = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = char_size(s, i);
        width += gbk_width(s, i, n);
        i += n;
    }
    return width;
}

std::optional<std::string> to_gbk(std::string_view s) {
    return utf8_to_gbk(s);
}

std::optional<std::string> from_gbk(std::string_view bytes) {
    thread_local iconv_handle h("UTF-8", "CP936");
    return h.convert(bytes);
}

std::string gbk_left(std::string_view s, std::int64_t bytes) {
    std::int64_t width = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t n = char_size(s, i);
        std::int64_t w = gbk_width(s, i, n);
        // For "a中b" and 2 bytes, "a" takes 1 and the next character would make 3, so only "a" is
        // returned.
        if (width + w > bytes) break;
        width += w;
        i += n;
    }
    return std::string(s.substr(0, i));
}

}  // namespace rt
