// The application globals as a program finds them at its start, for tests that
// run one program's start-up or windows after another in one process.
#pragma once

#include <string>

#include "services/globals.hpp"

inline void reset_globals() {
    st_oem = oem{};
    gb_oem = false;
    gs_inc = "岚川";
    gs_ver = "9.0";
    gs_group = "基本信息";
    for (std::string* s :
         {&gs_path, &gs_ckdm, &gs_company, &gs_dqyf, &gs_username, &gs_truename, &gs_password, &gs_userstatus,
          &gs_module, &gs_userright, &gs_pos, &gs_parm, &gs_tbmp, &gs_title, &gs_bc, &gs_obj})
        s->clear();
    gb_hide = false;
    gl_rate = 0;
    gl_sswr = 0;
    gl_zdml = 0;
    gb_pict.clear();
    sqlca.disconnect();
    for (std::string* s :
         {&sqlca.dbms, &sqlca.dbparm, &sqlca.database, &sqlca.logid, &sqlca.logpass, &sqlca.servername})
        s->clear();
    sqlca.autocommit = false;
}
