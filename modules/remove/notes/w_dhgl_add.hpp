// w_dhgl_add: the entry window of an arrival note (kc_dhgl, "到货单").
#pragma once

#include <string>

#include "modules/remove/notes/w_note_add.hpp"

class w_dhgl_add : public w_note_add {
  public:
    w_dhgl_add() : w_note_add("w_dhgl_add", remove_lib::arrival_note()) {}

    // The next staff number: the highest ygbh of yg_ygxx plus one, at least
    // three digits with leading zeros; "001" when no one has a number.
    // Nothing calls it.
    std::string wf_max_bh();
};
