/*
 * Turns a condition given as text into SQL with bound values in two passes: the text is first cut
 * into tokens, then a parser walks them once, appending to the output SQL and to the value list as
 * it goes. Column names, operators and keywords are written from what the parser has recognised;
 * quoted texts and numbers leave only a ? behind. The first error found on the way decides the
 * result, and whatever was written up to then is dropped. gf_add_where puts the outcome on the
 * datastore, so it has to run before the retrieve.
 */
#include "modules/base/functions/gf_add_where.hpp"

#include <cctype>
#include <charconv>
#include <optional>

#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/dw/sql_text.hpp"

namespace {

// For a text, s holds the content without its quotes and with doubled quotes already made single.
// A default token is the end mark.
struct token {
    enum kind_t { end, name, text, number, op, lparen, rparen, comma } kind = end;
    std::string s;
};

bool name_start(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
// The dot counts as part of a name, so table.column arrives as one token and column() can compare
// it whole.
bool name_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// Splits the condition into tokens; nothing on a character that the
// condition language does not have (double quotes, semicolons, comments).
std::optional<std::vector<token>> tokens_of(std::string_view s, std::string& error) {
    std::vector<token> out;
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (name_start(c)) {
            std::size_t b = i;
            while (i < s.size() && name_char(s[i])) ++i;
            out.push_back({token::name, std::string(s.substr(b, i - b))});
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // Digits and dots are taken greedily, so 1.2.3 is one token here; operand() decides
            // whether it is a number.
            std::size_t b = i;
            while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
            out.push_back({token::number, std::string(s.substr(b, i - b))});
        } else if (c == '\'') {
            std::string t;
            // A doubled quote stands for one quote inside the text: 'a''b' gives a'b. A single one
            // ends it, and running out of input first is an error.
            for (++i;; ++i) {
                if (i >= s.size()) {
                    error = "unterminated text";
                    return std::nullopt;
                }
                if (s[i] == '\'') {
                    if (i + 1 < s.size() && s[i + 1] == '\'') {
                        t += '\'';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                t += s[i];
            }
            out.push_back({token::text, std::move(t)});
        } else if (c == '(' || c == ')' || c == ',') {
            out.push_back({c == '('   ? token::lparen
                           : c == ')' ? token::rparen
                                      : token::comma,
                           std::string(1, c)});
            ++i;
        } else if (c == '=' || c == '<' || c == '>' || c == '!' || c == '-') {
            std::string o(1, c);
            if (i + 1 < s.size() && ((c == '<' && (s[i + 1] == '=' || s[i + 1] == '>')) ||
                                     ((c == '>' || c == '!') && s[i + 1] == '=')))
                o += s[i + 1];
            // A lone ! is no operator, and two minus signs in a row would start an SQL comment, so
            // both are refused here.
            if (o == "!" || (o == "-" && i + 1 < s.size() && s[i + 1] == '-')) {
                error = "unexpected '" + o + "'";
                return std::nullopt;
            }
            i += o.size();
            out.push_back({token::op, o == "!=" ? "<>" : o});
        } else {
            error = std::string("unexpected character '") + c + "'";
            return std::nullopt;
        }
    }
    // The parser relies on this closing end token: peek() reads without a bounds check, and next()
    // stays on it.
    out.push_back({});
    return out;
}

// Recursive descent over the tokens, writing the condition back with every
// literal as a bound value and every name checked against the list's columns.
class parser {
  public:
    parser(const rt::dw::datastore& dw, std::vector<token> t) : dw_(dw), t_(std::move(t)) {}

    bound_condition run() {
        or_expr();
        // A complete condition may be followed by nothing: in "a = 1 b" the leftover b is an
        // error, not ignored.
        if (ok() && peek().kind != token::end) fail("unexpected '" + peek().s + "'");
        if (!ok()) return {{}, {}, error_};
        return {std::move(out_), std::move(params_), {}};
    }

  private:
    bool ok() const { return error_.empty(); }
    void fail(std::string e) {
        // Only the first error is kept; later ones mostly follow from it, as the parser may still
        // take a few steps after failing.
        if (ok()) error_ = std::move(e);
    }
    const token& peek() const { return t_[pos_]; }
    const token& next() { return t_[pos_ < t_.size() - 1 ? pos_++ : pos_]; }
    // Only name tokens count, so a quoted 'and' stays a value. k must be given in upper case.
    bool keyword(std::string_view k) const { return peek().kind == token::name && rt::upper(peek().s) == k; }
    bool take_keyword(std::string_view k) {
        if (!keyword(k)) return false;
        ++pos_;
        return true;
    }
    void expect(token::kind_t k, std::string_view what) {
        if (peek().kind != k) return fail("expected " + std::string(what));
        ++pos_;
    }

    // OR is the outermost level and AND lies below it, so AND binds tighter, as in SQL.
    // Parentheses are written back too, so the engine groups the condition as it was read here.
    void or_expr() {
        and_expr();
        while (ok() && take_keyword("OR")) {
            out_ += " OR ";
            and_expr();
        }
    }
    void and_expr() {
        not_expr();
        while (ok() && take_keyword("AND")) {
            out_ += " AND ";
            not_expr();
        }
    }
    void not_expr() {
        if (take_keyword("NOT")) {
            out_ += "NOT ";
            return not_expr();
        }
        // A parenthesis here opens a whole condition, not a single operand: "(a) = 1" is refused,
        // because a alone is no comparison.
        if (peek().kind == token::lparen) {
            ++pos_;
            out_ += "(";
            or_expr();
            expect(token::rparen, "')'");
            out_ += ")";
            return;
        }
        predicate();
    }

    void predicate() {
        operand();
        if (!ok()) return;
        if (peek().kind == token::op && peek().s != "-") {
            out_ += " " + next().s + " ";
            return operand();
        }
        if (take_keyword("IS")) {
            out_ += " IS ";
            if (take_keyword("NOT")) out_ += "NOT ";
            if (!take_keyword("NULL")) return fail("expected NULL");
            out_ += "NULL";
            return;
        }
        // NOT after an operand must lead to LIKE, BETWEEN or IN; anything else falls through to
        // the error at the end.
        bool negated = take_keyword("NOT");
        if (negated) out_ += " NOT";
        if (take_keyword("LIKE")) {
            out_ += " LIKE ";
            return operand();
        }
        if (take_keyword("BETWEEN")) {
            out_ += " BETWEEN ";
            operand();
            // This AND belongs to BETWEEN and is consumed here, before and_expr() can see it: in
            // "a BETWEEN 1 AND 5 AND b = 2" only the second one joins two conditions.
            if (!take_keyword("AND")) return fail("expected AND");
            out_ += " AND ";
            return operand();
        }
        if (take_keyword("IN")) {
            out_ += " IN (";
            expect(token::lparen, "'('");
            for (bool first = true; ok(); first = false) {
                if (!first) out_ += ", ";
                // At least one operand is required, so "IN ()" fails on the closing parenthesis.
                operand();
                if (peek().kind != token::comma) break;
                ++pos_;
            }
            expect(token::rparen, "')'");
            out_ += ")";
            return;
        }
        fail("expected a comparison");
    }

    void operand() {
        // A minus is only the sign of a number, never a subtraction: "a = -5" binds -5, while "a =
        // b - 1" is refused.
        bool minus = peek().kind == token::op && peek().s == "-";
        if (minus) ++pos_;
        const token& t = next();
        if (t.kind == token::number) {
            std::string n = (minus ? "-" : "") + t.s;
            rt::value v;
            long long whole = 0;
            auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), whole);
            // The whole token must be read as an integer: 12.50 stops at the dot and is tried as a
            // decimal, as is a number too large for long long.
            if (ec == std::errc() && end == n.data() + n.size()) {
                v = rt::value(whole);
            } else if (auto d = rt::decimal::parse(n)) {
                v = rt::value(*d);
            } else {
                return fail("not a number: " + n);
            }
            out_ += "?";
            params_.push_back(std::move(v));
        } else if (minus) {
            fail("expected a number after '-'");
        } else if (t.kind == token::text) {
            out_ += "?";
            params_.push_back(rt::value(t.s));
        } else if (t.kind == token::name) {
            column(t.s);
        } else {
            fail(t.kind == token::end ? "unexpected end" : "unexpected '" + t.s + "'");
        }
    }

    // A column of the list, by its name or its database name (with or without
    // the table): written as the database column.
    void column(const std::string& n) {
        // The first column that matches decides, even when it is then refused. For a database name
        // t.c, the names t.c and c both match, in any letter case.
        for (const auto& c : dw_.definition().columns) {
            const std::string& db = c.db_name;
            std::string bare = db.substr(db.find('.') == std::string::npos ? 0 : db.find('.') + 1);
            if (rt::lower(n) == rt::lower(c.name) || rt::lower(n) == rt::lower(db) ||
                rt::lower(n) == rt::lower(bare)) {
                // The database name goes into the SQL unbound, so it must pass as a plain
                // identifier. A column without one cannot be used in a condition.
                if (db.empty() || !rt::dw::plain_identifier(db))
                    return fail("column " + n + " is not a table column");
                out_ += db;
                return;
            }
        }
        fail("no column " + n + " in the list");
    }

    const rt::dw::datastore& dw_;
    std::vector<token> t_;
    std::size_t pos_ = 0;
    std::string out_;
    // One value for each ? in out_, in the same order; operand() adds to both together.
    std::vector<rt::value> params_;
    std::string error_;
};

}  // namespace

bound_condition gf_parse_where(const rt::dw::datastore& dw, std::string_view condition) {
    std::string error;
    auto t = tokens_of(condition, error);
    if (!t) return {{}, {}, error};
    // Only the end token is there: the text was empty or all blanks.
    if (t->size() == 1) return {{}, {}, "empty condition"};
    return parser(dw, std::move(*t)).run();
}

long gf_add_where(rt::dw::datastore& dw, std::string_view condition) {
    bound_condition c = gf_parse_where(dw, condition);
    if (!c.error.empty()) {
        // An empty condition lands here too, so a caller with nothing to add must not call this,
        // or its list stays empty.
        dw.add_condition("1 = 0");
        return -1;
    }
    return dw.add_condition(c.text, std::move(c.params)) == 1 ? 1 : -1;
}
