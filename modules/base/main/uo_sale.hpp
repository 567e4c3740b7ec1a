// uo_sale: the till's sale in hand, the global object of the point-of-sale
// program. pos creates it at start-up and destroys it when it closes; tavrel
// never does, so a window shared by both programs tests whether it exists
// before it reads it. iw_sybh is the number of the cashier receipt being
// rung up ("" between receipts).
#pragma once

#include <string>

class uo_sale {
  public:
    std::string iw_sybh;
};

// The global instance; null in a program that has none.
inline uo_sale* gu_sale = nullptr;
