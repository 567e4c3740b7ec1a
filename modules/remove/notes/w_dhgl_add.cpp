/*
 * Works out the next staff number from the highest one stored, in three steps: read, parse, pad.
 */
#include "modules/remove/notes/w_dhgl_add.hpp"

#include <cctype>
#include <span>
#include <vector>

#include "services/globals.hpp"

std::string w_dhgl_add::wf_max_bh() {
    std::vector<rt::value> got;
    std::string highest;
    if (sqlca.select_into("SELECT MAX(ygbh) FROM yg_ygxx", std::span<const rt::value>(), got) ==
            rt::db::sql_ok &&
        !got.empty())
        highest = got[0].string_or("");
    // The number's leading digits, as a number; none counts as 0.
    long n = 0;
    // Parsing stops at the first non-digit, and once n passes 99999999, so n + 1 cannot overflow.
    // "012" gives 12, then "013"; "A12" gives 0, then "001".
    for (char c : highest) {
        if (!std::isdigit(static_cast<unsigned char>(c)) || n > 99999999) break;
        n = n * 10 + (c - '0');
    }
    std::string next = std::to_string(n + 1);
    if (next.size() < 3) next.insert(0, 3 - next.size(), '0');
    return next;
}
