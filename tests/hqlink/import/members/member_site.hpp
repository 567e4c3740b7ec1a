// What the tests of the member, card, user and message merges share: rows
// read back one line each, numbers with two places and null as "null", so
// that both engines read alike.
#pragma once

#include <string>

#include "runtime/core/text.hpp"
#include "tests/hqlink/import/import_site.hpp"

namespace hqlink_test {

class member_site : public import_site {
  protected:
    std::string lines(const std::string& sql, std::initializer_list<rt::value> params = {}) {
        std::string s;
        const std::vector<rt::value> p(params);
        auto cur = other_->open_cursor(sql, p);
        if (!cur) return "query failed: " + other_->sqlerrtext;
        while (cur->fetch()) {
            for (const rt::value& v : cur->row()) {
                using t = rt::value_type;
                if (v.is_null())
                    s += "null";
                else if (v.type() == t::long_ || v.type() == t::decimal || v.type() == t::double_)
                    s += v.decimal_or().to_string(2);
                else
                    s += v.string_or();
                s += "|";
            }
            s += "\n";
        }
        return s;
    }
};

}  // namespace hqlink_test
