#include "runtime/core/ini.hpp"

// Names and values are UTF-8 bytes as they stand; SimpleIni needs no character
// conversion for them. Debian's header compiles its code only on request; this
// file takes it in, so no library (and none of the ICU it would pull) is linked.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/core/files.hpp"

namespace rt {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim_view(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The raw value of a key, before quotes are removed; nothing when the file,
// the section or the key is missing.
std::optional<std::string> read_value(std::string_view path, std::string_view section, std::string_view key) {
    auto data = read_file(path);
    if (!data) return std::nullopt;
    CSimpleIniA ini(true, true, false);  // UTF-8, first of repeated keys, no multi-line values
    if (ini.LoadData(data->data(), data->size()) < 0) return std::nullopt;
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
    std::string text;  // without its line end
    std::string end;   // "\n", "\r\n", "\r" or "" for a last line without one
    line_kind kind = line_kind::blank;
    std::string name;  // section or key name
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

std::vector<line> split_lines(std::string_view data) {
    std::vector<line> lines;
    std::size_t i = 0;
    while (i < data.size()) {
        std::size_t e = data.find_first_of("\r\n", i);
        line l;
        if (e == std::string_view::npos) {
            l.text = std::string(data.substr(i));
            i = data.size();
        } else {
            l.text = std::string(data.substr(i, e - i));
            std::size_t n = data.compare(e, 2, "\r\n") == 0 ? 2 : 1;
            l.end = std::string(data.substr(e, n));
            i = e + n;
        }
        classify(l);
        lines.push_back(std::move(l));
    }
    return lines;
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
            in_section = l.kind == line_kind::section && same_name(l.name, section);
            if (in_section && ++matches == 1) s.index = i + 1;
            continue;
        }
        if (!in_section || l.kind != line_kind::key) continue;
        if (same_name(l.name, key)) return {i, true};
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

std::string join(const std::vector<line>& lines) {
    std::string out;
    for (const line& l : lines) out += l.text + l.end;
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
    if (file_exists(path)) {
        auto read = read_file(path);
        if (!read) return -1;
        data = std::move(*read);
    }
    // A byte-order mark belongs to no line; it is put back in front unchanged.
    std::string bom;
    if (data.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bom = data.substr(0, 3);
        data.erase(0, 3);
    }
    std::vector<line> lines = split_lines(data);
    std::string eol = data.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string entry = std::string(key) + "=" + std::string(value);

    spot s = find_spot(lines, section, key);
    if (s.found) {
        lines[s.index].text = with_value(lines[s.index].text, value);
    } else {
        std::vector<line> added;
        if (s.index == std::string::npos) {
            s.index = lines.size();
            added.push_back({"[" + std::string(section) + "]", eol});
        }
        added.push_back({entry, eol});
        // The line before the insertion needs an end of its own.
        if (s.index > 0 && lines[s.index - 1].end.empty()) lines[s.index - 1].end = eol;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(s.index), added.begin(), added.end());
    }
    return write_file(path, bom + join(lines)) ? 1 : -1;
}

}  // namespace rt
