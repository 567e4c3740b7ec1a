// uo_thgl_brow: the page of pickup notes (kc_thgl, module code "G6").
#pragma once

#include "modules/remove/notes/uo_note_brow.hpp"

class uo_thgl_brow : public uo_note_brow {
  public:
    uo_thgl_brow() : uo_note_brow("uo_thgl_brow", remove_lib::pickup_note()) {}
};
