/*
 * Answers 1 whatever list it is given, without reading it.
 */
#include "modules/base/gf_showcolumn.hpp"

long gf_showcolumn(rt::dw::datastore&) {
    return 1;
}
