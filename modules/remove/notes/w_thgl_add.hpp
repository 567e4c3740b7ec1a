// w_thgl_add: the entry window of a pickup note (kc_thgl, "提货单").
#pragma once

#include "modules/remove/notes/w_note_add.hpp"

class w_thgl_add : public w_note_add {
  public:
    w_thgl_add() : w_note_add("w_thgl_add", remove_lib::pickup_note()) {}
};
