/*
 * Edits and reads SELECT text by scanning characters, without a full parser. The clause functions
 * share scan_top_level, which skips quoted text and parentheses, so a keyword or comma inside a
 * subquery or a literal does not count as part of the outer statement. bind_arguments makes its
 * own pass, because arguments inside parentheses must be bound too. Where the text does not have
 * the expected shape, the readers return an empty result.
 */
#include "runtime/dw/sql_text.hpp"

#include <cctype>

namespace rt::dw {

namespace {

bool ident_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Calls f(i) for each character at nesting depth 0 outside quotes.
template <class F>
void scan_top_level(std::string_view s, F f) {
    int depth = 0;
    char quote = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quote) {
            // A doubled quote, as in 'it''s', closes here and opens again at the next character,
            // so the state still comes out right.
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        if (c == '(') ++depth;
        if (c == ')') --depth;
        // The depth is already updated here: an opening parenthesis counts as inside, and the
        // closing one that returns to depth 0 is left out by the second test. f returns false to
        // stop the scan.
        if (depth == 0 && c != ')') {
            if (!f(i)) return;
        }
    }
}

// Matches w as a whole word at i, so FROM is not found in from_date. Only the text is put in upper
// case, so w must be given in upper case.
bool word_at(std::string_view s, std::size_t i, std::string_view w) {
    if (i + w.size() > s.size()) return false;
    if (i > 0 && ident_char(s[i - 1])) return false;
    if (i + w.size() < s.size() && ident_char(s[i + w.size()])) return false;
    for (std::size_t k = 0; k < w.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(s[i + k])) != w[k]) return false;
    return true;
}

// Position of the first top-level keyword among `words`, or npos.
std::size_t find_keyword(std::string_view s, std::initializer_list<std::string_view> words,
                         std::size_t from = 0) {
    std::size_t found = std::string_view::npos;
    scan_top_level(s, [&](std::size_t i) {
        // The scan starts at the beginning even when `from` is later, because the depth and quote
        // state at `from` depend on all the text before it.
        if (i < from) return true;
        for (auto w : words)
            if (word_at(s, i, w)) {
                found = i;
                return false;
            }
        return true;
    });
    return found;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

// Builds text and params in step, one value pushed for each ? written, so the order of values
// follows the order in the text. On an error the text and params may be incomplete, so callers
// must check `error` first.
bound_sql bind_arguments(std::string_view sql, std::span<const argument_def> args,
                         std::span<const value> arg_values, std::span<const value> params) {
    bound_sql out;
    out.text.reserve(sql.size());
    std::size_t next_param = 0;
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        if (quote) {
            if (c == quote) quote = 0;
            out.text += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out.text += c;
            continue;
        }
        if (c == '?') {
            if (next_param >= params.size()) {
                out.error = "more placeholders than bound values";
                return out;
            }
            out.params.push_back(params[next_param++]);
            out.text += '?';
            continue;
        }
        // ":name", but not the "::" of a cast.
        if (c == ':' && i + 1 < sql.size() && ident_char(sql[i + 1]) && (i == 0 || sql[i - 1] != ':')) {
            std::size_t j = i + 1;
            while (j < sql.size() && ident_char(sql[j])) ++j;
            std::string_view name = sql.substr(i + 1, j - i - 1);
            std::size_t k = 0;
            while (k < args.size() && args[k].name != name) ++k;
            if (k == args.size()) {
                out.error = "unknown retrieval argument :" + std::string(name);
                return out;
            }
            // A declared argument for which no value was passed is bound as null.
            value v = k < arg_values.size() ? arg_values[k] : value();
            if (!v.is_null() && v.type() != args[k].type) {
                // A conversion that yields null counts as a failure; a value that was null from
                // the start is bound without conversion.
                value conv = v.converted_to(args[k].type);
                if (conv.is_null()) {
                    out.error = "retrieval argument :" + std::string(name) + " has the wrong type";
                    return out;
                }
                v = conv;
            }
            out.params.push_back(std::move(v));
            out.text += '?';
            // The loop's ++i then lands on j, the first character after the name.
            i = j - 1;
            continue;
        }
        out.text += c;
    }
    if (next_param != params.size()) out.error = "more bound values than placeholders";
    return out;
}

// Splits the text into head, old condition and tail. With "b = ?", "SELECT a FROM t WHERE x = 1
// ORDER BY a" becomes "SELECT a FROM t WHERE (x = 1) AND (b = ?) ORDER BY a". The new placeholders
// stand after those of the old WHERE and before those of the tail, and their values must be
// inserted at the same place.
std::string add_condition(std::string_view sql, std::string_view condition) {
    std::size_t where = find_keyword(sql, {"WHERE"});
    std::size_t tail =
        find_keyword(sql, {"GROUP", "HAVING", "ORDER", "LIMIT"}, where == std::string_view::npos ? 0 : where);
    std::string_view head = sql.substr(0, tail == std::string_view::npos ? sql.size() : tail);
    std::string_view rest = tail == std::string_view::npos ? std::string_view() : sql.substr(tail);
    std::string out;
    if (where == std::string_view::npos) {
        out = std::string(trim(head)) + " WHERE (" + std::string(condition) + ")";
    } else {
        std::string_view old = trim(head.substr(where + 5));
        // The parentheses round the old condition keep an OR in it from binding more loosely than
        // the added AND.
        out = std::string(trim(head.substr(0, where))) + " WHERE (" + std::string(old) + ") AND (" +
              std::string(condition) + ")";
    }
    if (!rest.empty()) out += " " + std::string(rest);
    return out;
}

bool plain_identifier(std::string_view name) {
    if (name.empty()) return false;
    int points = 0;
    // Starting as if after a point makes a leading point fail the same test as a doubled one:
    // "t.a" passes, while ".a", "t..a" and "s.t.a" do not.
    char prev = '.';
    for (char c : name) {
        if (c == '.') {
            if (prev == '.' || ++points > 1) return false;
        } else if (!ident_char(c)) {
            return false;
        }
        prev = c;
    }
    return prev != '.' && !std::isdigit(static_cast<unsigned char>(name[0]));
}

bool plain_name(std::string_view name) {
    return name.find('.') == std::string_view::npos && plain_identifier(name);
}

std::string in_list_condition(std::string_view column, std::size_t n) {
    if (!plain_identifier(column)) return {};
    // An empty IN list is not standard SQL, so a condition that is false for every row takes its
    // place.
    if (n == 0) return "1 = 0";
    std::string s(column);
    s += " IN (";
    for (std::size_t i = 0; i < n; ++i) s += i ? ",?" : "?";
    return s + ")";
}

std::string single_from_table(std::string_view sql) {
    std::size_t from = find_keyword(sql, {"FROM"});
    if (from == std::string_view::npos) return {};
    std::size_t end = find_keyword(sql, {"WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "UNION"}, from + 4);
    std::string_view list =
        trim(sql.substr(from + 4, end == std::string_view::npos ? std::string_view::npos : end - from - 4));
    // A comma or a join means more than one table.
    if (list.find(',') != std::string_view::npos || find_keyword(list, {"JOIN"}) != std::string_view::npos)
        return {};
    std::size_t sp = list.find_first_of(" \t\r\n");
    // Drops an alias: "orders o" gives "orders". A subquery leaves a word starting with a
    // parenthesis, which plain_identifier refuses.
    std::string_view table = sp == std::string_view::npos ? list : list.substr(0, sp);
    return plain_identifier(table) ? std::string(table) : std::string();
}

std::vector<std::string> select_items(std::string_view sql) {
    std::vector<std::string> items;
    std::size_t sel = find_keyword(sql, {"SELECT"});
    std::size_t from = find_keyword(sql, {"FROM"});
    if (sel == std::string_view::npos || from == std::string_view::npos || from < sel) return items;
    std::string_view list = sql.substr(sel + 6, from - sel - 6);
    std::size_t start = 0;
    // Only top-level commas split: "a, f(b, c)" gives "a" and "f(b, c)". The last item has no
    // comma after it and is added after the scan.
    scan_top_level(list, [&](std::size_t i) {
        if (list[i] == ',') {
            items.emplace_back(trim(list.substr(start, i - start)));
            start = i + 1;
        }
        return true;
    });
    items.emplace_back(trim(list.substr(start)));
    // DISTINCT belongs to the SELECT, not to its first item; 9 is the length of the word with its
    // space.
    if (!items.empty() && (items[0].rfind("DISTINCT ", 0) == 0 || items[0].rfind("distinct ", 0) == 0))
        items[0] = std::string(trim(std::string_view(items[0]).substr(9)));
    return items;
}

}  // namespace rt::dw
