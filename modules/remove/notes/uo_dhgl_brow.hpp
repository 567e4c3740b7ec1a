// uo_dhgl_brow: the page of arrival notes (kc_dhgl, module code "G5").
#pragma once

#include "modules/remove/notes/uo_note_brow.hpp"

class uo_dhgl_brow : public uo_note_brow {
  public:
    uo_dhgl_brow() : uo_note_brow("uo_dhgl_brow", remove_lib::arrival_note()) {}

    // The page prints nothing of its own: the slip is the entry window's.
    void wf_print() {}
};
