// The PostgreSQL driver: the network mode.
//
// Values travel as text. Numbers, dates and times carry their type (int8,
// numeric, float8, date, time, timestamp), so a decimal reaches a numeric
// column digit for digit; a string goes untyped and takes the type its place
// in the statement asks for, as a literal would.
//
// Inside a unit of work every statement runs under a savepoint: a statement
// that fails undoes only itself, and the unit stays open and usable, as on
// SQLite. Without it PostgreSQL would refuse every later statement of the unit.
//
// A result is read whole when the statement runs; a cursor then walks it
// without keeping the connection busy.
#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "runtime/db/driver.hpp"
#include "runtime/db/pg_sql.hpp"

namespace rt::db {

namespace {

// Type numbers of the server's built-in types.
enum : Oid {
    oid_bool = 16,
    oid_int8 = 20,
    oid_int2 = 21,
    oid_int4 = 23,
    oid_oid = 26,
    oid_float4 = 700,
    oid_float8 = 701,
    oid_bpchar = 1042,
    oid_varchar = 1043,
    oid_date = 1082,
    oid_time = 1083,
    oid_timestamp = 1114,
    oid_timestamptz = 1184,
    oid_timetz = 1266,
    oid_numeric = 1700,
};

std::string tidy(const char* text) {
    std::string s;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n' || *p == '\t') {
            if (!s.empty() && s.back() != ' ') s += ' ';
        } else {
            s += *p;
        }
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

long code_of_sqlstate(const char* state) {
    if (!state || !*state) return -1;
    long n = 0;
    for (const char* p = state; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        n = n * 10 + (*p - '0');
    }
    return n;
}

column_info column_from_oid(const char* name, Oid oid, int mod) {
    column_info c;
    c.name = name ? name : "";
    for (char& ch : c.name)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    switch (oid) {
        case oid_bool:
        case oid_int2:
        case oid_int4:
        case oid_int8:
        case oid_oid:
            c.type = value_type::long_;
            break;
        case oid_float4:
        case oid_float8:
            c.type = value_type::double_;
            break;
        case oid_numeric:
            c.type = value_type::decimal;
            if (mod >= 4) {
                c.length = ((mod - 4) >> 16) & 0xffff;
                c.scale = (mod - 4) & 0xffff;
            }
            break;
        case oid_date:
            c.type = value_type::date;
            break;
        case oid_time:
        case oid_timetz:
            c.type = value_type::time;
            break;
        case oid_timestamp:
        case oid_timestamptz:
            c.type = value_type::datetime;
            break;
        case oid_bpchar:
        case oid_varchar:
            c.type = value_type::string;
            if (mod >= 4) c.length = mod - 4;
            break;
        default:
            c.type = value_type::string;
            break;
    }
    return c;
}

// A zone offset ("+01", "-05:30") after the time part is dropped: the system
// keeps local times.
std::string_view without_zone(std::string_view s, std::size_t time_start) {
    auto pos = s.find_first_of("+-", time_start);
    return pos == std::string_view::npos ? s : s.substr(0, pos);
}

// libpq ends every value with a NUL, which strtod relies on.
void field_from_text(std::string_view s, Oid oid, value_type type, field& f) {
    switch (type) {
        case value_type::long_: {
            f.type = value_type::long_;
            if (oid == oid_bool) {
                f.whole = s == "t" ? 1 : 0;
                return;
            }
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), f.whole);
            if (ec == std::errc() && end == s.data() + s.size()) return;
            break;
        }
        case value_type::decimal:
            if (auto d = decimal::parse(s)) {
                f.type = value_type::decimal;
                f.whole = d->units();
                return;
            }
            if (s != "NaN") {
                f.type = value_type::double_;
                f.real = std::strtod(s.data(), nullptr);
                return;
            }
            break;
        case value_type::double_:
            f.type = value_type::double_;
            f.real = std::strtod(s.data(), nullptr);
            return;
        case value_type::date:
            if (auto d = rt::date::parse(s)) {
                f.type = value_type::date;
                f.when.date = *d;
                return;
            }
            break;
        case value_type::time:
            if (auto t = time_of_day::parse(without_zone(s, 8))) {
                f.type = value_type::time;
                f.when.time = *t;
                return;
            }
            break;
        case value_type::datetime:
            if (auto t = rt::datetime::parse(without_zone(s, 19))) {
                f.type = value_type::datetime;
                f.when = *t;
                return;
            }
            break;
        default:
            break;
    }
    f.type = value_type::string;
    f.text = s;
}

std::string shortest(double d) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(d);
}

// The statement's values in the form libpq sends them.
struct pg_params {
    std::vector<Oid> types;
    std::vector<std::string> texts;
    std::vector<const char*> values;

    explicit pg_params(std::span<const value> params) {
        types.reserve(params.size());
        texts.reserve(params.size());
        for (const value& v : params) {
            switch (v.type()) {
                case value_type::null:
                    add(0, {});
                    break;
                case value_type::string:
                    add(0, *v.if_string());
                    break;
                case value_type::long_:
                    add(oid_int8, std::to_string(*v.if_long()));
                    break;
                case value_type::decimal:
                    add(oid_numeric, v.if_decimal()->to_string());
                    break;
                case value_type::double_:
                    add(oid_float8, shortest(*v.if_double()));
                    break;
                case value_type::date:
                    add(oid_date, v.if_date()->iso());
                    break;
                case value_type::time:
                    add(oid_time, v.if_time()->iso());
                    break;
                case value_type::datetime:
                    add(oid_timestamp, v.if_datetime()->iso());
                    break;
            }
        }
        for (std::size_t i = 0; i < params.size(); ++i)
            values.push_back(params[i].is_null() ? nullptr : texts[i].c_str());
    }

private:
    void add(Oid t, std::string text) {
        types.push_back(t);
        texts.push_back(std::move(text));
    }
};

struct result_deleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using result_ptr = std::unique_ptr<PGresult, result_deleter>;

class pg_connection;

class pg_statement final : public driver_statement {
public:
    pg_statement(pg_connection& conn, pg_statement_text text) : conn_(conn), text_(std::move(text)) {}

    bool writes() const override { return true; }
    driver_result start(std::span<const value> params, bool params_stay) override;
    bool has_row() const override { return res_ && row_ < PQntuples(res_.get()); }
    driver_result next() override {
        if (has_row()) ++row_;
        return {};
    }
    void read(std::size_t i, field& f) const override {
        int col = static_cast<int>(i);
        if (!has_row() || i >= columns_.size() || PQgetisnull(res_.get(), row_, col)) {
            f.type = value_type::null;
            return;
        }
        std::string_view text(PQgetvalue(res_.get(), row_, col),
                              static_cast<std::size_t>(PQgetlength(res_.get(), row_, col)));
        field_from_text(text, PQftype(res_.get(), col), columns_[i].type, f);
    }
    long changes() const override {
        const char* n = res_ ? PQcmdTuples(res_.get()) : "";
        return *n ? std::atol(n) : 0;
    }

private:
    pg_connection& conn_;
    pg_statement_text text_;
    result_ptr res_;
    int row_ = 0;
};

class pg_connection final : public driver_connection {
public:
    explicit pg_connection(PGconn* c) : c_(c) {}
    ~pg_connection() override { PQfinish(c_); }

    engine kind() const override { return engine::postgresql; }
    bool alive() const override { return PQstatus(c_) == CONNECTION_OK; }
    bool in_transaction() const override {
        auto s = PQtransactionStatus(c_);
        return s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
    }
    bool transaction_usable() const override { return PQtransactionStatus(c_) == PQTRANS_INTRANS; }

    driver_result begin() override { return simple("BEGIN"); }
    driver_result commit() override {
        if (!in_transaction()) return {};
        // A failed transaction answers COMMIT with a rollback, not an error.
        bool failed = !transaction_usable();
        auto r = simple("COMMIT");
        if (!r.failed() && failed)
            return driver_result::error(-1, "the unit of work had failed and was rolled back");
        return r;
    }
    driver_result rollback() override { return in_transaction() ? simple("ROLLBACK") : driver_result{}; }

    std::unique_ptr<driver_statement> prepare(std::string_view sql, driver_result& r) override {
        r = {};
        return std::make_unique<pg_statement>(*this, to_postgresql(sql));
    }

    driver_result describe(std::string_view sql, std::vector<column_info>& columns) override {
        auto text = to_postgresql(sql);
        return guarded([&]() -> driver_result {
            result_ptr prep(PQprepare(c_, "", text.text.c_str(), 0, nullptr));
            if (PQresultStatus(prep.get()) != PGRES_COMMAND_OK) return error_of(prep.get());
            result_ptr desc(PQdescribePrepared(c_, ""));
            if (PQresultStatus(desc.get()) != PGRES_COMMAND_OK) return error_of(desc.get());
            columns.clear();
            for (int i = 0; i < PQnfields(desc.get()); ++i)
                columns.push_back(
                    column_from_oid(PQfname(desc.get(), i), PQftype(desc.get(), i), PQfmod(desc.get(), i)));
            return {};
        });
    }

    // Runs body under a savepoint when a unit of work is open, so that a
    // failure undoes only what body did.
    template <class F>
    driver_result guarded(F body) {
        bool guard = transaction_usable();
        if (guard)
            if (auto r = simple("SAVEPOINT rt_statement"); r.failed()) return r;
        driver_result r = body();
        if (!guard || !alive()) return r;
        if (r.failed()) {
            simple("ROLLBACK TO SAVEPOINT rt_statement");
            simple("RELEASE SAVEPOINT rt_statement");
            return r;
        }
        // A COMMIT or ROLLBACK sent as a statement has ended the savepoint too.
        if (!transaction_usable()) return r;
        if (auto rel = simple("RELEASE SAVEPOINT rt_statement"); rel.failed()) return rel;
        return r;
    }

    // Runs a statement with its values. A text that comes again with values
    // of the same types runs as a named prepared statement from its second
    // time on, so that the server parses and plans it once; statements that
    // run once cost no extra round trip. `kept` tells whether a prepared one
    // ran.
    result_ptr run(const pg_statement_text& text, const pg_params& p, bool may_keep, bool& kept, bool& stale,
                   driver_result& r) {
        kept = false;
        stale = false;
        if (text.params != static_cast<int>(p.texts.size())) {
            r = driver_result::error(-1, "the statement takes " + std::to_string(text.params) + " values, " +
                                             std::to_string(p.texts.size()) + " given");
            return nullptr;
        }
        int n = static_cast<int>(p.texts.size());
        result_ptr res;
        const std::string* name = may_keep ? prepared_name(text, p, r) : nullptr;
        if (r.failed()) return nullptr;
        if (name) {
            kept = true;
            res.reset(PQexecPrepared(c_, name->c_str(), n, p.values.data(), nullptr, nullptr, 0));
        } else {
            res.reset(
                PQexecParams(c_, text.text.c_str(), n, p.types.data(), p.values.data(), nullptr, nullptr, 0));
        }
        auto status = PQresultStatus(res.get());
        if (status == PGRES_EMPTY_QUERY) {
            r = driver_result::error(-1, "empty statement");
            return nullptr;
        }
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            r = error_of(res.get());
            // The server no longer knows the prepared statement (a script sent
            // DEALLOCATE or DISCARD), or it would now give other columns (the
            // table changed).
            if (const char* state = PQresultErrorField(res.get(), PG_DIAG_SQLSTATE); kept && state)
                stale = std::string_view(state) == "26000" || std::string_view(state) == "0A000";
            return nullptr;
        }
        r = {};
        return res;
    }

    void forget(const pg_statement_text& text, const pg_params& p) {
        auto it = prepared_.find(statement_key(text, p));
        if (it == prepared_.end()) return;
        deallocate(it->second.name);
        prepared_.erase(it);
    }

    driver_result simple(const char* sql) {
        result_ptr res(PQexec(c_, sql));
        if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) return error_of(res.get());
        return {};
    }

    driver_result error_of(const PGresult* res) const {
        const char* primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        std::string text = primary ? tidy(primary) : tidy(PQerrorMessage(c_));
        if (text.empty()) text = "the database server did not answer";
        if (!alive()) text += " (connection lost)";
        return driver_result::error(code_of_sqlstate(state), text);
    }

private:
    static constexpr std::size_t max_prepared = 100;

    struct prepared {
        std::string name;
        std::uint64_t used;
    };

    // The text and the types of its values: the server fixes the types of a
    // prepared statement's values when it prepares it.
    static std::string statement_key(const pg_statement_text& text, const pg_params& p) {
        std::string key = text.text;
        key += '\0';
        for (Oid t : p.types) key += std::to_string(t) + ',';
        return key;
    }

    // The name of this statement prepared on the server, preparing it on its
    // second run; null to run it unprepared. A failure to prepare is the
    // statement's own failure (r), and nothing is kept.
    const std::string* prepared_name(const pg_statement_text& text, const pg_params& p, driver_result& r) {
        r = {};
        std::string key = statement_key(text, p);
        if (auto it = prepared_.find(key); it != prepared_.end()) {
            it->second.used = ++clock_;
            return &it->second.name;
        }
        if (seen_once_.insert(key).second) {
            if (seen_once_.size() > 4 * max_prepared) seen_once_.clear();
            return nullptr;
        }
        seen_once_.erase(key);
        if (prepared_.size() >= max_prepared) drop_oldest();
        std::string name = "tavrel_s" + std::to_string(++names_);
        int n = static_cast<int>(p.types.size());
        result_ptr res(PQprepare(c_, name.c_str(), text.text.c_str(), n, p.types.data()));
        if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) {
            r = error_of(res.get());
            return nullptr;
        }
        auto it = prepared_.emplace(std::move(key), prepared{std::move(name), ++clock_}).first;
        return &it->second.name;
    }

    void drop_oldest() {
        auto oldest = prepared_.begin();
        for (auto it = prepared_.begin(); it != prepared_.end(); ++it)
            if (it->second.used < oldest->second.used) oldest = it;
        deallocate(oldest->second.name);
        prepared_.erase(oldest);
    }

    // Prepared statements are not part of a transaction: this stays done when
    // a unit is rolled back. Under its own savepoint, a DEALLOCATE that fails
    // (a script has dropped the statement already) leaves the unit usable; in
    // a unit that failed before, the statement lives on unused until the
    // connection closes.
    void deallocate(const std::string& name) {
        std::string sql = "DEALLOCATE " + name;
        guarded([&] { return simple(sql.c_str()); });
    }

    PGconn* c_;
    std::unordered_map<std::string, prepared> prepared_;
    std::unordered_set<std::string> seen_once_;
    std::uint64_t clock_ = 0;
    std::uint64_t names_ = 0;
};

// libpq sends the values at once, so keeping them makes no difference here.
driver_result pg_statement::start(std::span<const value> params, bool) {
    pg_params p(params);
    bool kept = false, stale = false;
    auto attempt = [&](bool may_keep) {
        return conn_.guarded([&]() -> driver_result {
            driver_result r;
            res_ = conn_.run(text_, p, may_keep, kept, stale, r);
            row_ = 0;
            columns_.clear();
            if (res_) {
                for (int i = 0; i < PQnfields(res_.get()); ++i) {
                    const PGresult* res = res_.get();
                    columns_.push_back(column_from_oid(PQfname(res, i), PQftype(res, i), PQfmod(res, i)));
                }
            }
            return r;
        });
    };
    driver_result r = attempt(true);
    // A stale prepared statement is forgotten and the statement runs once
    // more unprepared: the failed attempt did nothing (its savepoint undid it).
    if (r.failed() && stale && conn_.alive() && (conn_.transaction_usable() || !conn_.in_transaction())) {
        conn_.forget(text_, p);
        r = attempt(false);
    }
    return r;
}

void ignore_notice(void*, const char*) {}

}  // namespace

std::unique_ptr<driver_connection> open_postgresql(const connect_target& t, driver_result& r) {
    std::string options = "-c datestyle=ISO -c intervalstyle=postgres";
    if (t.read_only) options += " -c default_transaction_read_only=on";
    std::vector<const char*> keys, vals;
    auto add = [&](const char* k, const std::string& v) {
        if (v.empty()) return;
        keys.push_back(k);
        vals.push_back(v.c_str());
    };
    add("host", t.host);
    add("port", t.port);
    add("dbname", t.dbname);
    add("user", t.user);
    add("password", t.password);
    static const std::string encoding = "UTF8", app = "tavrel", timeout = "10";
    add("client_encoding", encoding);
    add("application_name", app);
    add("connect_timeout", timeout);
    add("options", options);
    keys.push_back(nullptr);
    vals.push_back(nullptr);
    // expand_dbname 0: the database name is a name, never read as settings.
    PGconn* c = PQconnectdbParams(keys.data(), vals.data(), 0);
    if (!c || PQstatus(c) != CONNECTION_OK) {
        std::string why = c ? tidy(PQerrorMessage(c)) : "out of memory";
        r = driver_result::error(-1, "cannot connect to database '" + t.dbname + "': " + why);
        PQfinish(c);
        return nullptr;
    }
    PQsetNoticeProcessor(c, ignore_notice, nullptr);
    r = {};
    return std::make_unique<pg_connection>(c);
}

}  // namespace rt::db
