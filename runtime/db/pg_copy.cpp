// Many new rows as one binary COPY: the rows travel in the server's own
// binary form of each column's type, which it stores without parsing a
// statement, planning it or reading a text per value. Under the statement's
// savepoint, so that a refused row (a key that is there already) undoes the
// COPY alone.
#include "runtime/db/pg_connection.hpp"

namespace rt::db::pg {

const std::vector<Oid>& pg_connection::copy_types(std::string_view table,
                                                  std::span<const std::string> columns,
                                                  const std::string& names) {
    const std::string key = std::string(table) + "(" + names + ")";
    if (auto it = copy_types_.find(key); it != copy_types_.end()) return it->second;
    std::vector<Oid> types;
    const std::string sql = "SELECT " + names + " FROM " + std::string(table);
    const driver_result r = guarded([&]() -> driver_result {
        result_ptr prep(PQprepare(c_, "", sql.c_str(), 0, nullptr));
        if (PQresultStatus(prep.get()) != PGRES_COMMAND_OK) return error_of(prep.get());
        result_ptr desc(PQdescribePrepared(c_, ""));
        if (PQresultStatus(desc.get()) != PGRES_COMMAND_OK) return error_of(desc.get());
        for (int i = 0; i < PQnfields(desc.get()); ++i) types.push_back(PQftype(desc.get(), i));
        return {};
    });
    // A table that cannot be read so is not copied into (its INSERTs say
    // why); it is asked again next time, as it may be there by then.
    static const std::vector<Oid> none;
    if (r.failed() || types.size() != columns.size()) return none;
    return copy_types_.emplace(key, std::move(types)).first->second;
}

driver_result pg_connection::copy_rows(std::string_view table, std::span<const std::string> columns,
                                       std::span<const value_view> values, bool& copied) {
    copied = false;
    settle();
    note_unit_end();
    if (!transaction_usable() || columns.empty()) return {};
    std::string names;
    for (const std::string& c : columns) names += (names.empty() ? "" : ", ") + c;
    const std::vector<Oid>& types = copy_types(table, columns, names);
    if (types.empty()) return {};
    const std::size_t n = columns.size();
    std::string& data = copy_buffer_;
    start_copy_data(data);
    for (std::size_t at = 0; at < values.size(); at += n)
        if (!append_copy_row(data, values.subspan(at, n), types)) return {};
    end_copy_data(data);
    copied = true;
    const std::string sql = "COPY " + std::string(table) + " (" + names + ") FROM STDIN (FORMAT binary)";
    return guarded([&]() -> driver_result {
        result_ptr start(PQexec(c_, sql.c_str()));
        if (PQresultStatus(start.get()) != PGRES_COPY_IN) return error_of(start.get());
        start.reset();
        // Sent in pieces that libpq passes on as they come.
        constexpr std::size_t piece = 1 << 20;
        bool sent = true;
        for (std::size_t at = 0; sent && at < data.size(); at += piece)
            sent = PQputCopyData(c_, data.data() + at, int(std::min(piece, data.size() - at))) == 1;
        if (PQputCopyEnd(c_, sent ? nullptr : "the rows could not be sent") != 1) return error_of(nullptr);
        driver_result r;
        while (PGresult* res = PQgetResult(c_)) {
            if (PQresultStatus(res) != PGRES_COMMAND_OK && !r.failed()) r = error_of(res);
            PQclear(res);
            if (!alive()) break;
        }
        if (!sent && !r.failed()) r = error_of(nullptr);
        return r;
    });
}

}  // namespace rt::db::pg
