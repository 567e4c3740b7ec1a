// w_thgl_query: the till's query window of pickup notes ("提货管理").
#pragma once

#include "modules/remove/notes/w_note_query.hpp"

class w_thgl_query : public w_note_query {
  public:
    w_thgl_query() : w_note_query("w_thgl_query", remove_lib::pickup_note()) {}
};
