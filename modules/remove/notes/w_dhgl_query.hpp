// w_dhgl_query: the till's query window of arrival notes ("到货管理").
#pragma once

#include "modules/remove/notes/w_note_query.hpp"

class w_dhgl_query : public w_note_query {
  public:
    w_dhgl_query() : w_note_query("w_dhgl_query", remove_lib::arrival_note()) {}
};
