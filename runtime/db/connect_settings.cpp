/*
 * Turns a transaction's connection settings into a connect_target: the engine, plus either host,
 * port, database and login or a file path. resolve_target branches on the DBMS name; for ODBC,
 * resolve_odbc unpacks two layers, first DBParm through parse_dbparm, then the ConnectString found
 * in it through parse_connect_string. No connection is opened here and no state is kept between
 * calls. Errors come back as text, with an empty string for success, and the output may already be
 * partly filled when an error is returned.
 */
#include "runtime/db/connect_settings.hpp"

#include <algorithm>

namespace rt::db {

namespace {

// The result is a view into s, so it is valid only as long as the text behind it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Changes ASCII letters only, whatever the locale; the bytes of other UTF-8 characters pass
// through. Both parsers store setting names in this form, so lookups in their maps must use
// lower-case names.
std::string lower(std::string_view s) {
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); });
    return r;
}

// The names are aliases in order of preference. The first one present wins even if its value is
// empty: "eng=;servername=x" gives "", the same result as when no name is found.
std::string get(const setting_map& m, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (auto it = m.find(n); it != m.end()) return it->second;
    return {};
}

// "host", "host:port" or "[v6]:port".
void split_host_port(std::string_view text, std::string& host, std::string& port) {
    text = trim(text);
    if (!text.empty() && text.front() == '[') {
        auto close = text.find(']');
        // A '[' without its ']' falls through to the plain forms below.
        if (close != std::string_view::npos) {
            host = text.substr(1, close - 1);
            auto rest = text.substr(close + 1);
            if (!rest.empty() && rest.front() == ':') port = rest.substr(1);
            return;
        }
    }
    auto colon = text.find(':');
    // Only a lone colon separates a port: "db1:5433" splits into "db1" and "5433", while "fe80::1"
    // has several and is taken whole as the host. When the text has no port, the caller's port
    // stays untouched, so a link with "port=2;host=a" still ends with port 2.
    if (colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    } else {
        host = text;
    }
}

// "" when host and port can only name a server: a host name or address and
// a port number, nothing that would read as further settings.
std::string check_host_port(const std::string& host, const std::string& port) {
    // Colon and percent sign are let through for IPv6 addresses with a zone, such as
    // "fe80::1%eth0"; blanks, quotes, '=' and ';' are not. An empty host or port passes, so a
    // caller that needs one must test for it.
    const bool host_ok = std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-' || c == '_' || c == ':' || c == '%';
    });
    if (!host_ok) return "the server's name '" + host + "' is not a host name";
    if (!std::all_of(port.begin(), port.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
        return "the server's port '" + port + "' is not a number";
    return {};
}

// links=tcpip(host=a[:p];port=p); true when it names a TCP/IP link.
bool parse_tcpip_link(std::string_view links, std::string& host, std::string& port) {
    links = trim(links);
    std::string head = lower(links.substr(0, 5));
    // This also guards the substr(5) below, which would throw on a text shorter than five
    // characters.
    if (head != "tcpip") return false;
    auto rest = trim(links.substr(5));
    // "(host=a;port=5)" becomes "host=a;port=5"; the size test keeps size() - 2 from wrapping
    // around.
    if (rest.size() >= 2 && (rest.front() == '(' || rest.front() == '{'))
        rest = rest.substr(1, rest.size() - 2);
    std::size_t start = 0;
    // start equals size() for an empty rest or after a trailing separator; the empty item then has
    // no '=' and is skipped. Later items win: "host=a:1;port=2" ends with port 2.
    while (start <= rest.size()) {
        auto end = rest.find_first_of(";,", start);
        if (end == std::string_view::npos) end = rest.size();
        auto item = rest.substr(start, end - start);
        auto eq = item.find('=');
        if (eq != std::string_view::npos) {
            auto name = lower(trim(item.substr(0, eq)));
            auto val = trim(item.substr(eq + 1));
            if (name == "host" || name == "ip")
                split_host_port(val, host, port);
            else if (name == "port" || name == "serverport")
                port = val;
        }
        start = end + 1;
    }
    // True even when no host was given; resolve_odbc reports that case.
    return true;
}

// A TCP/IP link leads to PostgreSQL, a data source name without link or server to a SQLite file in
// folder. Mixtures of the two are refused.
std::string resolve_odbc(const transaction& t, const std::string& folder, connect_target& out) {
    setting_map parm;
    if (auto err = parse_dbparm(t.dbparm, parm); !err.empty()) return err;
    auto cs = parm.find("connectstring");
    if (cs == parm.end()) return "DBParm gives no ConnectString";
    setting_map odbc;
    if (auto err = parse_connect_string(cs->second, odbc); !err.empty()) return err;
    std::string dsn = get(odbc, {"dsn"});
    std::string host, port;
    auto links = odbc.find("links");
    if (links != odbc.end() && parse_tcpip_link(links->second, host, port)) {
        if (host.empty()) return "the tcpip link of the connect string names no host";
        if (auto err = check_host_port(host, port); !err.empty()) return err;
        std::string eng = get(odbc, {"eng", "enginename", "servername"});
        out.kind = engine::postgresql;
        out.host = host;
        out.port = port;
        // The engine name outranks the DSN: "DSN=shop;ENG=main" with a tcpip link gives database
        // "main".
        out.dbname = eng.empty() ? dsn : eng;
        out.user = get(odbc, {"uid", "userid"});
        out.password = get(odbc, {"pwd", "password"});
        if (out.dbname.empty()) return "the connect string names neither an engine nor a data source";
        return {};
    }
    // Settings that name a server never stand for the local file.
    if (links != odbc.end()) return "the connect string's link '" + links->second + "' is no TCP/IP link";
    for (const char* server_key : {"eng", "enginename", "servername", "host"})
        if (odbc.count(server_key))
            return "the connect string names a server (" + std::string(server_key) +
                   ") but no TCP/IP link to it";
    if (dsn.empty()) return "the connect string names no data source (DSN)";
    // The name becomes part of a path, so a separator in it could lead out of folder.
    if (dsn.find_first_of("/\\") != std::string::npos) return "data source name '" + dsn + "' is not a name";
    out.kind = engine::sqlite;
    // DSN "shop" with folder "/data" gives "/data/shop.db"; without a folder the path is relative.
    out.path = folder.empty() ? dsn + ".db" : folder + "/" + dsn + ".db";
    out.site_file = true;
    return {};
}

}  // namespace

// Reads name=value items separated by commas. A value holding a comma needs single quotes, where
// '' stands for one quote: "A='x,o''y',B=1" gives a = "x,o'y" and b = "1". A repeated name keeps
// its last value.
std::string parse_dbparm(std::string_view text, setting_map& out) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto eq = text.find('=', i);
        if (eq == std::string_view::npos) {
            // Blanks after a final comma are no item.
            if (trim(text.substr(i)).empty()) break;
            return "DBParm item without '=': " + std::string(trim(text.substr(i)));
        }
        std::string name = lower(trim(text.substr(i, eq - i)));
        std::size_t j = eq + 1;
        while (j < text.size() && text[j] == ' ') ++j;
        std::string val;
        if (j < text.size() && text[j] == '\'') {
            ++j;
            for (;; ++j) {
                if (j >= text.size()) return "DBParm value of " + name + " lacks its closing quote";
                if (text[j] == '\'') {
                    if (j + 1 < text.size() && text[j + 1] == '\'') {
                        val += '\'';
                        ++j;
                        continue;
                    }
                    ++j;
                    break;
                }
                val += text[j];
            }
            while (j < text.size() && text[j] == ' ') ++j;
            if (j < text.size() && text[j] != ',') return "DBParm has text after the value of " + name;
        } else {
            auto comma = text.find(',', j);
            if (comma == std::string_view::npos) comma = text.size();
            // An unquoted value runs to the next comma and may itself contain '=':
            // "ConnectString=DSN=shop" gives "DSN=shop". Unlike a quoted one, it is trimmed.
            val = trim(text.substr(j, comma - j));
            j = comma;
        }
        out[name] = val;
        // j stands on the comma or at the end of the text, so this steps to the next item or ends
        // the loop.
        i = j + 1;
    }
    return {};
}

// Reads name=value items separated by semicolons; a value may be wrapped in braces, and a repeated
// name keeps its last value.
std::string parse_connect_string(std::string_view text, setting_map& out) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto eq = text.find('=', i);
        auto semi = text.find(';', i);
        // A ';' before the next '=' means that this item has no '='. Empty items are skipped, so
        // "a=1;;b=2" is accepted.
        if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
            auto item = trim(text.substr(i, semi == std::string_view::npos ? text.npos : semi - i));
            if (!item.empty()) return "connect string item without '=': " + std::string(item);
            if (semi == std::string_view::npos) break;
            i = semi + 1;
            continue;
        }
        std::string name = lower(trim(text.substr(i, eq - i)));
        std::size_t j = eq + 1;
        while (j < text.size() && text[j] == ' ') ++j;
        std::string val;
        if (j < text.size() && text[j] == '{') {
            // "}}" inside the braces stands for one "}".
            std::size_t k = j + 1;
            for (;; ++k) {
                if (k >= text.size()) return "connect string value of " + name + " lacks its '}'";
                if (text[k] != '}') {
                    val += text[k];
                } else if (k + 1 < text.size() && text[k + 1] == '}') {
                    val += '}';
                    ++k;
                } else {
                    break;
                }
            }
            j = k + 1;
            while (j < text.size() && text[j] != ';') ++j;
        } else {
            // Depth keeps a link together: in "links=tcpip(host=a;port=5);uid=x" the first ';'
            // lies at depth 1 and belongs to the value, the second at depth 0 ends it. A value
            // with a lone opening bracket must be wrapped in braces, as in "pwd={a(b}".
            int depth = 0;
            std::size_t k = j;
            for (; k < text.size(); ++k) {
                char c = text[k];
                // A closing bracket without an opening one counts as plain text; a negative depth
                // would keep the next ';' from ending the value.
                if (c == '(' || c == '{')
                    ++depth;
                else if ((c == ')' || c == '}') && depth > 0)
                    --depth;
                else if (c == ';' && depth == 0)
                    break;
            }
            // A bracket left open would have swallowed the settings after it.
            if (depth > 0) return "connect string value of " + name + " opens a bracket that is not closed";
            val = trim(text.substr(j, k - j));
            j = k;
        }
        out[name] = val;
        i = j + 1;
    }
    return {};
}

std::string resolve_target(const transaction& t, const std::string& data_source_folder, connect_target& out) {
    // Copied before any branch, so these flags are set for each engine.
    out.read_only = t.read_only;
    out.untrusted = t.untrusted;
    out.scratch = t.scratch;
    std::string dbms = lower(trim(t.dbms));
    if (dbms == "odbc") return resolve_odbc(t, data_source_folder, out);
    if (dbms == "sqlite") {
        if (trim(t.database).empty()) return "no database file given";
        out.kind = engine::sqlite;
        out.path = t.database;
        return {};
    }
    if (dbms == "pg" || dbms == "postgresql") {
        if (trim(t.database).empty()) return "no database given";
        out.kind = engine::postgresql;
        // An empty server name is no error here, unlike in the ODBC branch: out.host is then
        // empty, and out.port keeps what it held.
        split_host_port(t.servername, out.host, out.port);
        if (auto err = check_host_port(out.host, out.port); !err.empty()) return err;
        out.dbname = t.database;
        out.user = t.logid;
        out.password = t.logpass;
        return {};
    }
    if (dbms.empty()) return "no database interface (DBMS) given";
    return "database interface '" + t.dbms + "' is not supported (ODBC, SQLITE, PG)";
}

}  // namespace rt::db
