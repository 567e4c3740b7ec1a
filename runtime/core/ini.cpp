#include "runtime/core/ini.hpp"

// Names and values are UTF-8 bytes as they stand; SimpleIni needs no character
// conversion for them. Debian's header compiles its code only on request; this
// file takes it in, so no library (and none of the ICU it would pull) is linked.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"

namespace rt {

namespace {

// ---- the file's encoding ---------------------------------------------------
// Settings files written on a Chinese Windows are GBK (the ANSI code page) or
// UTF-16 with a byte-order mark; ours are UTF-8. A file is read as UTF-16 by
// its mark, else as UTF-8 when it is valid UTF-8, else as GBK; anything that
// is none of them is taken byte for byte, as before.

enum class encoding { utf8, gbk, utf16le, utf16be };

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = char_bytes(s, i);
        if (n == 1 && static_cast<unsigned char>(s[i]) >= 0x80) return false;
        i += n;
    }
    return true;
}

char16_t unit_at(std::string_view bytes, std::size_t i, encoding e) {
    auto b0 = static_cast<unsigned char>(bytes[i]), b1 = static_cast<unsigned char>(bytes[i + 1]);
    return e == encoding::utf16le ? char16_t(b0 | (b1 << 8)) : char16_t((b0 << 8) | b1);
}

void put_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::optional<std::string> utf16_to_utf8(std::string_view bytes, encoding e) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t c = unit_at(bytes, i, e);
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 3 >= bytes.size()) return std::nullopt;
            char32_t lo = unit_at(bytes, i + 2, e);
            if (lo < 0xDC00 || lo > 0xDFFF) return std::nullopt;
            c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
            i += 2;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return std::nullopt;
        }
        put_utf8(out, c);
    }
    return out;
}

void put_unit(std::string& out, char16_t u, encoding e) {
    char lo = char(u & 0xFF), hi = char(u >> 8);
    if (e == encoding::utf16le) {
        out += lo;
        out += hi;
    } else {
        out += hi;
        out += lo;
    }
}

std::optional<std::string> utf8_to_utf16(std::string_view s, encoding e) {
    if (!valid_utf8(s)) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = char_bytes(s, i);
        auto b = [&](std::size_t k) { return char32_t(static_cast<unsigned char>(s[i + k])); };
        char32_t c =
            n == 1   ? b(0)
            : n == 2 ? ((b(0) & 0x1F) << 6) | (b(1) & 0x3F)
            : n == 3 ? ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F)
                     : ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
        if (c >= 0x10000) {
            c -= 0x10000;
            put_unit(out, char16_t(0xD800 + (c >> 10)), e);
            put_unit(out, char16_t(0xDC00 + (c & 0x3FF)), e);
        } else {
            put_unit(out, char16_t(c), e);
        }
        i += n;
    }
    return out;
}

// A file's bytes: its byte-order mark, its encoding, and the rest as bytes of
// that encoding.
struct raw_file {
    std::string bom;
    encoding enc = encoding::utf8;
    std::string body;
};

raw_file split_encoding(std::string data) {
    raw_file f;
    if (data.compare(0, 2, "\xFF\xFE") == 0 || data.compare(0, 2, "\xFE\xFF") == 0) {
        f.enc = data[0] == '\xFF' ? encoding::utf16le : encoding::utf16be;
        f.bom = data.substr(0, 2);
        f.body = data.substr(2);
        // A UTF-16 file that does not decode is read byte for byte.
        if (utf16_to_utf8(f.body, f.enc)) return f;
        return {"", encoding::utf8, std::move(data)};
    }
    if (data.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        f.bom = data.substr(0, 3);
        data.erase(0, 3);
    }
    f.enc = valid_utf8(data) || !from_gbk(data) ? encoding::utf8 : encoding::gbk;
    f.body = std::move(data);
    return f;
}

// Bytes of the file's encoding to UTF-8 and back; text that does not convert
// stays as it is (the UTF-8 case, and bytes that are no GBK after all).
std::optional<std::string> to_text(std::string_view bytes, encoding e) {
    switch (e) {
        case encoding::utf8:
            return std::string(bytes);
        case encoding::gbk:
            return from_gbk(bytes);
        default:
            return utf16_to_utf8(bytes, e);
    }
}

std::optional<std::string> from_text(std::string_view text, encoding e) {
    switch (e) {
        case encoding::utf8:
            return std::string(text);
        case encoding::gbk:
            return to_gbk(text);
        default:
            return utf8_to_utf16(text, e);
    }
}

// The raw value of a key, before quotes are removed; nothing when the file,
// the section or the key is missing.
std::optional<std::string> read_value(std::string_view path, std::string_view section, std::string_view key) {
    auto data = read_file(path);
    if (!data) return std::nullopt;
    raw_file f = split_encoding(std::move(*data));
    std::string text = to_text(f.body, f.enc).value_or(f.body);
    CSimpleIniA ini(true, true, false);  // UTF-8, first of repeated keys, no multi-line values
    if (ini.LoadData(text.data(), text.size()) < 0) return std::nullopt;
    CSimpleIniA::TNamesDepend values;
    if (!ini.GetAllValues(std::string(section).c_str(), std::string(key).c_str(), values) || values.empty())
        return std::nullopt;
    // The first in the file wins, as on the system the files come from.
    values.sort(CSimpleIniA::Entry::LoadOrder());
    return std::string(values.front().pItem);
}

std::string unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return std::string(v.substr(1, v.size() - 2));
    return std::string(v);
}

// ---- the line editor of set_profile_string --------------------------------
// It reads the structure of a file by the same rules as the reader above, so
// that the key it changes is the key that profile_string finds.

enum class line_kind { blank, comment, section, broken_section, key, broken };

struct line {
    std::string text;  // UTF-8, without its line end
    std::string end;   // the line end in the file's bytes; "" for a last line without one
    line_kind kind = line_kind::blank;
    std::string name;  // section or key name
    std::string raw;   // the text as the file holds it
    bool changed = false;
};

void classify(line& l) {
    std::string_view t = l.text;
    while (!t.empty() && is_blank(t.front())) t.remove_prefix(1);
    if (t.empty()) {
        l.kind = line_kind::blank;
    } else if (t.front() == ';' || t.front() == '#') {
        l.kind = line_kind::comment;
    } else if (t.front() == '[') {
        std::size_t close = t.find(']');
        l.kind = close == std::string_view::npos ? line_kind::broken_section : line_kind::section;
        if (close != std::string_view::npos) l.name = std::string(trim_view(t.substr(1, close - 1)));
    } else {
        std::size_t eq = t.find('=');
        std::string_view name =
            eq == std::string_view::npos ? std::string_view() : trim_view(t.substr(0, eq));
        l.kind = name.empty() ? line_kind::broken : line_kind::key;
        l.name = std::string(name);
    }
}

// The lines of a file's body, split at its line ends (CR, LF or CR LF as
// characters of its encoding: a unit of two bytes in UTF-16; in GBK no byte of
// a Chinese character is a CR or an LF). False when a line does not convert.
bool split_lines(const raw_file& f, std::vector<line>& lines) {
    const bool wide = f.enc == encoding::utf16le || f.enc == encoding::utf16be;
    const std::size_t w = wide ? 2 : 1;
    const std::string_view data = f.body;
    auto unit = [&](std::size_t i) -> char16_t {
        return wide ? unit_at(data, i, f.enc) : char16_t(static_cast<unsigned char>(data[i]));
    };
    std::size_t i = 0;
    while (i + w <= data.size()) {
        std::size_t e = i;
        while (e + w <= data.size() && unit(e) != u'\r' && unit(e) != u'\n') e += w;
        line l;
        l.raw = std::string(data.substr(i, e - i));
        if (e + w <= data.size()) {
            std::size_t n = unit(e) == u'\r' && e + 2 * w <= data.size() && unit(e + w) == u'\n' ? 2 * w : w;
            l.end = std::string(data.substr(e, n));
            i = e + n;
        } else {
            i = data.size();
        }
        auto text = to_text(l.raw, f.enc);
        if (!text) return false;
        l.text = std::move(*text);
        classify(l);
        lines.push_back(std::move(l));
    }
    return true;
}

bool has_line_break(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos;
}

bool writable_names(std::string_view section, std::string_view key, std::string_view value) {
    if (has_line_break(section) || has_line_break(key) || has_line_break(value)) return false;
    if (section.find(']') != section.npos || trim_view(section) != section) return false;
    if (key.empty() || key.find('=') != key.npos || trim_view(key) != key) return false;
    return key.front() != '[' && key.front() != ';' && key.front() != '#';
}

// Where the key goes in `lines`: the index of the line to rewrite (found), or
// of the line to insert before (not found); npos when no section of the name
// exists. Keys before the first heading form the section "".
struct spot {
    std::size_t index = std::string::npos;
    bool found = false;
};

spot find_spot(const std::vector<line>& lines, std::string_view section, std::string_view key) {
    spot s;
    // Sections of the name seen so far; the reader merges repeated sections,
    // so all are searched, but a new key goes at the end of the first.
    int matches = section.empty() ? 1 : 0;  // the top of the file is the section ""
    bool in_section = section.empty();
    if (in_section) s.index = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const line& l = lines[i];
        if (l.kind == line_kind::section || l.kind == line_kind::broken_section) {
            in_section = l.kind == line_kind::section && same_ignoring_case(l.name, section);
            if (in_section && ++matches == 1) s.index = i + 1;
            continue;
        }
        if (!in_section || l.kind != line_kind::key) continue;
        if (same_ignoring_case(l.name, key)) return {i, true};
        if (matches == 1) s.index = i + 1;
    }
    return s;
}

// The text of a key line with its value replaced, keeping the name as spelled
// and the spacing around "=".
std::string with_value(const std::string& text, std::string_view value) {
    std::size_t eq = text.find('=');
    std::size_t start = eq + 1;
    while (start < text.size() && is_blank(text[start])) ++start;
    return text.substr(0, start) + std::string(value);
}

// The file's bytes: every line as it was, but for the ones changed, which
// are written in the file's encoding. Nothing when a changed line holds a
// character that the encoding cannot hold.
std::optional<std::string> join(const std::vector<line>& lines, encoding e) {
    std::string out;
    for (const line& l : lines) {
        if (!l.changed) {
            out += l.raw + l.end;
            continue;
        }
        auto bytes = from_text(l.text, e);
        if (!bytes) return std::nullopt;
        out += *bytes + l.end;
    }
    return out;
}

}  // namespace

std::string profile_string(std::string_view path, std::string_view section, std::string_view key,
                           std::string_view default_value) {
    auto v = read_value(path, section, key);
    return v ? unquote(*v) : std::string(default_value);
}

int profile_int(std::string_view path, std::string_view section, std::string_view key, int default_value) {
    auto v = read_value(path, section, key);
    if (!v) return default_value;
    std::string text = unquote(*v);
    std::string_view t = trim_view(text);
    bool negative = !t.empty() && t.front() == '-';
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) t.remove_prefix(1);
    std::int64_t n = 0;
    for (char c : t) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        if (n > INT_MAX) break;  // saturates below
    }
    if (negative) n = -n;
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

int set_profile_string(std::string_view path, std::string_view section, std::string_view key,
                       std::string_view value) {
    if (!writable_names(section, key, value)) return -1;
    std::string data;
    if (file_exists(path) || directory_exists(path)) {
        auto read = read_file(path);
        if (!read) return -1;
        data = std::move(*read);
    }
    // The file keeps its encoding; a byte-order mark belongs to no line and
    // is put back in front unchanged.
    raw_file f = split_encoding(std::move(data));
    std::vector<line> lines;
    if (!split_lines(f, lines)) {
        // Bytes that are no text of the encoding after all: edited as bytes.
        f = raw_file{"", encoding::utf8, f.bom + f.body};
        lines.clear();
        split_lines(f, lines);
    }
    const bool crlf = std::any_of(lines.begin(), lines.end(), [&](const line& l) {
        return l.end.size() == (f.enc == encoding::utf8 || f.enc == encoding::gbk ? 2u : 4u);
    });
    const std::string eol = from_text(crlf ? "\r\n" : "\n", f.enc).value_or("\n");
    const std::string entry = std::string(key) + "=" + std::string(value);

    spot s = find_spot(lines, section, key);
    if (s.found) {
        lines[s.index].text = with_value(lines[s.index].text, value);
        lines[s.index].changed = true;
    } else {
        std::vector<line> added;
        if (s.index == std::string::npos) {
            s.index = lines.size();
            added.push_back({.text = "[" + std::string(section) + "]", .end = eol, .changed = true});
        }
        added.push_back({.text = entry, .end = eol, .changed = true});
        // The line before the insertion needs an end of its own.
        if (s.index > 0 && lines[s.index - 1].end.empty()) lines[s.index - 1].end = eol;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(s.index), added.begin(), added.end());
    }
    auto bytes = join(lines, f.enc);
    return bytes && write_file(path, f.bom + *bytes) ? 1 : -1;
}

bool profile_readable(std::string_view path) {
    const std::string p = native_path(path);
    std::error_code ec;
    auto st = std::filesystem::status(p, ec);
    if (st.type() == std::filesystem::file_type::not_found) return true;
    if (ec || std::filesystem::is_directory(st)) return false;
    return read_file(path).has_value();
}

}  // namespace rt
