// The demo database for the tests, made once and copied: making it (every
// table, then the chain's rows) costs a test more than the rest of its set-up,
// so the first test that asks for a kind of demo on an engine makes it into a
// prepared copy, and every test then starts on a copy of that: a file copy on
// SQLite, a database made from it as its template on PostgreSQL. A copy holds
// what schema::make_demo makes: the prepared ones are kept per build of the
// libraries that make them (those of an earlier build are removed when a new
// one is made) and per day, which the demo's dates count from; parallel tests
// wait for the one that makes a kind.
#pragma once

#include <memory>
#include <string>

#include "tests/db/scratch_db.hpp"

namespace demo_copy {

// The demo a test asks for: the store this installation is (sys_company)
// and the password that every demo user gets, stored with few rounds (none
// when empty).
struct kind {
    std::string site = "001";
    std::string password;
};

// A scratch database of the engine that holds the demo: not available when
// the engine is not there to test; nothing (and a failure) when the demo
// cannot be made.
std::unique_ptr<dbtest::scratch_db> database(dbtest::backend b, const kind& k = {});

// The SQLite file `path` (made or replaced) holding the demo; false with a
// failure when it cannot be made.
bool sqlite_file(const std::string& path, const kind& k = {});

}  // namespace demo_copy
