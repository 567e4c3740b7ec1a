/*
 * Answers 1 for every list and leaves the datastore untouched.
 */
#include "modules/base/functions/gf_showcolumn.hpp"

long gf_showcolumn(rt::dw::datastore&) {
    return 1;
}
