/*
 * Rewrites a statement from the shared dialect to PostgreSQL's in one pass from left to right,
 * without parsing it. At each position the main loop recognises a quoted run, a comment, a
 * placeholder or a word, and the helpers copy whole runs and return the index after them, so a ?
 * or LIKE inside one is not touched. Placeholders are numbered in the order they appear, which
 * must be the order of the values sent.
 */
#include "runtime/db/pg_sql.hpp"

namespace rt::db {

namespace {

// Bytes from 0x80 up count as word characters, so a UTF-8 name stays one word and a "like" inside
// it is not rewritten.
bool word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

// Setting bit 0x20 turns an ASCII capital into its small letter ('L' 0x4C becomes 'l' 0x6C). The
// second argument must be small letters only.
bool same_word(std::string_view w, std::string_view lower) {
    if (w.size() != lower.size()) return false;
    for (std::size_t i = 0; i < w.size(); ++i)
        if ((w[i] | 0x20) != lower[i]) return false;
    return true;
}

bool is_like(std::string_view w) {
    return same_word(w, "like");
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Copies a quoted run ('...' or "...", the quote doubled inside) starting at i.
std::size_t copy_quoted(std::string_view sql, std::size_t i, std::string& out) {
    char q = sql[i];
    std::size_t j = i + 1;
    while (j < sql.size()) {
        if (sql[j] == q) {
            // A doubled quote stays inside the run: 'it''s' is copied as one. A run that is never
            // closed reaches to the end of the text.
            if (j + 1 < sql.size() && sql[j + 1] == q) {
                j += 2;
                continue;
            }
            ++j;
            break;
        }
        ++j;
    }
    out.append(sql.substr(i, j - i));
    return j;
}

// Copies a /* */ comment (PostgreSQL nests them) starting at i.
std::size_t copy_block_comment(std::string_view sql, std::size_t i, std::string& out) {
    std::size_t j = i + 2;
    int depth = 1;
    while (j < sql.size() && depth > 0) {
        if (sql.compare(j, 2, "/*") == 0) {
            ++depth;
            j += 2;
        } else if (sql.compare(j, 2, "*/") == 0) {
            --depth;
            j += 2;
        } else {
            ++j;
        }
    }
    out.append(sql.substr(i, j - i));
    return j;
}

}  // namespace

pg_statement_text to_postgresql(std::string_view sql) {
    pg_statement_text r;
    r.text.reserve(sql.size() + 8);
    std::size_t i = 0;
    while (i < sql.size()) {
        char c = sql[i];
        if (c == '\'' || c == '"') {
            i = copy_quoted(sql, i, r.text);
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            auto end = sql.find('\n', i);
            if (end == std::string_view::npos) end = sql.size();
            r.text.append(sql.substr(i, end - i));
            // The newline itself is left for the next round, which copies it as a plain character.
            i = end;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            i = copy_block_comment(sql, i, r.text);
        } else if (c == '?') {
            r.text += '$';
            r.text += std::to_string(++r.params);
            ++i;
        } else if (word_char(c)) {
            std::size_t j = i;
            while (j < sql.size() && word_char(sql[j])) ++j;
            auto word = sql.substr(i, j - i);
            i = j;
            if (!is_like(word)) {
                r.text.append(word);
                continue;
            }
            r.text += "ILIKE";
            // A backslash in a pattern is a character as on SQLite, not an
            // escape: a pattern that is one placeholder or one literal gets
            // ESCAPE '' (unless the statement names its own escape). A pattern
            // that is an expression is left alone: ESCAPE would bind to its tail.
            std::size_t k = i;
            while (k < sql.size() && is_space(sql[k])) ++k;
            // Here i still stands right after LIKE, so the main loop copies the spaces and the
            // expression as usual.
            if (k >= sql.size() || (sql[k] != '?' && sql[k] != '\'')) continue;
            r.text.append(sql.substr(i, k - i));
            if (sql[k] == '?') {
                r.text += '$';
                r.text += std::to_string(++r.params);
                i = k + 1;
            } else {
                i = copy_quoted(sql, k, r.text);
            }
            std::size_t m = i;
            while (m < sql.size() && is_space(sql[m])) ++m;
            std::size_t e = m;
            while (e < sql.size() && word_char(sql[e])) ++e;
            // The pattern is complete at the end of the text, before a closing bracket or comma,
            // or before another word such as AND. Another character, such as the | in ? || '%',
            // adds no ESCAPE. Thus "a LIKE ? AND b = ?" becomes "a ILIKE $1 ESCAPE '' AND b = $2".
            // This only looks ahead; i does not move.
            const bool ends = m >= sql.size() || sql[m] == ')' || sql[m] == ',' || e > m;
            if (ends && !same_word(sql.substr(m, e - m), "escape")) r.text += " ESCAPE ''";
        } else {
            r.text += c;
            ++i;
        }
    }
    return r;
}

}  // namespace rt::db
