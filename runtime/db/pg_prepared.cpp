// The statements a PostgreSQL connection keeps prepared on the server: a text
// that comes again with values of the same types is prepared on its second
// run and kept, up to max_prepared, the least recently used dropped first.
#include <string>

#include "runtime/db/pg_connection.hpp"

namespace rt::db::pg {

// Does nothing for a key that is not kept, so a caller need not check first. The server's copy
// goes before the entry is erased, because the entry holds its name.
void pg_connection::forget(const std::string& key) {
    auto it = prepared_.find(key);
    if (it == prepared_.end()) return;
    deallocate(it->second.name);
    prepared_.erase(it);
    ++epoch_;
}

// The types are part of the key because a statement is prepared for fixed parameter types. The
// comma keeps 2 and 0 apart from 20.
std::string pg_connection::statement_key(const pg_statement_text& text, std::span<const Oid> types) {
    std::string key = text.text;
    key += '\0';
    for (Oid t : types) key += std::to_string(t) + ',';
    return key;
}

void pg_connection::types_of(std::span<const value_view> params, std::vector<Oid>& types) {
    types.clear();
    for (const value_view& v : params) types.push_back(type_sent(v));
}

// A hit is returned and marked as just used. A miss returns null, and prepare_now tells a first
// sight (false) from a second (true).
pg_connection::prepared* pg_connection::find_prepared(const std::string& key, bool& prepare_now) {
    prepare_now = false;
    if (auto it = prepared_.find(key); it != prepared_.end()) {
        it->second.used = ++clock_;
        return &it->second;
    }
    if (seen_once_.insert(key).second) {
        // Bounds the memory for texts that come only once. The key just added is forgotten too, so
        // its count starts again.
        if (seen_once_.size() > 4 * max_prepared) seen_once_.clear();
        return nullptr;
    }
    prepare_now = true;
    return nullptr;
}

pg_connection::prepared* pg_connection::prepare_statement(const pg_statement_text& text, std::string key,
                                                          std::span<const Oid> types, driver_result& r) {
    r = {};
    // A text that fails here, or is dropped later, must be seen twice again before the next try.
    seen_once_.erase(key);
    if (prepared_.size() >= max_prepared) drop_oldest();
    // The number only grows, so a name is not reused even if a DEALLOCATE failed.
    std::string name = "tavrel_s" + std::to_string(++names_);
    int n = static_cast<int>(types.size());
    result_ptr res(PQprepare(c_, name.c_str(), text.text.c_str(), n, types.data()));
    if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) {
        r = error_of(res.get());
        return nullptr;
    }
    result_ptr desc(PQdescribePrepared(c_, name.c_str()));
    if (PQresultStatus(desc.get()) != PGRES_COMMAND_OK) {
        r = error_of(desc.get());
        return nullptr;
    }
    // The result format is chosen for the whole row, so one column unreadable in binary puts all
    // of them in text.
    bool binary = true;
    for (int i = 0; i < PQnfields(desc.get()); ++i)
        binary = binary && binary_readable(PQftype(desc.get(), i));
    auto it = prepared_.emplace(std::move(key), prepared{std::move(name), ++clock_, binary}).first;
    return &it->second;
}

void pg_connection::drop_oldest() {
    auto oldest = prepared_.begin();
    for (auto it = prepared_.begin(); it != prepared_.end(); ++it)
        if (it->second.used < oldest->second.used) oldest = it;
    deallocate(oldest->second.name);
    prepared_.erase(oldest);
    ++epoch_;
}

void pg_connection::deallocate(const std::string& name) {
    std::string sql = "DEALLOCATE " + name;
    guarded([&] { return simple(sql.c_str()); });
}

bool pg_connection::is_stale(const PGresult* res) {
    // 26000 means the server does not know the name; 0A000 is what it reports when a kept plan's
    // result columns have changed. pg_statement::start then forgets the statement and runs it
    // unprepared.
    const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
    return state && (std::string_view(state) == "26000" || std::string_view(state) == "0A000");
}

}  // namespace rt::db::pg
