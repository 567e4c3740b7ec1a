// The application's global variables. Module libraries bind them by these
// names, so every program (tavrel, pos, clockin) shares this one set; each
// program's start-up fills them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/db/transaction.hpp"

class uo_function;

// The branding record read from OEM.INI.
struct oem {
    std::string gsjc;  // the company's short name
};

inline uo_function* uo_fun = nullptr;
inline oem st_oem;
inline bool gb_oem = false;

inline std::string gs_path;          // program folder, no trailing separator
inline std::string gs_inc = "岚川";  // brand word in message box titles
inline std::string gs_ver = "9.0";
inline std::string gs_ckdm;     // this store's code
inline std::string gs_company;  // this store's name
inline std::string gs_dqyf;     // current accounting month
inline bool gb_hide = false;    // show hidden stores

inline std::string gs_username;
inline std::string gs_truename;
inline std::string gs_password;
inline std::string gs_userstatus;  // user kind: "超级用户", "一般用户", ...
inline std::string gs_module;      // rights string
inline std::string gs_userright;

inline std::string gs_pos;   // this computer's POS number
inline std::string gs_parm;  // mode handed to the next window opened
inline std::string gs_tbmp;
inline std::string gs_title;
inline std::string gs_group = "基本信息";
inline std::string gs_bc;
inline std::string gs_obj;
inline std::int64_t gl_rate = 0;
// The till's rounding and small-change options, read by the point-of-sale
// start-up from sys_option ("四舍五入" and "自动抹零", xm01 as a whole number).
inline std::int64_t gl_sswr = 0;
inline std::int64_t gl_zdml = 0;
inline std::vector<unsigned char> gb_pict;

// The shared transaction of the site's database.
inline rt::db::transaction sqlca;

// The title of the system's message boxes: the brand word and "软件".
inline std::string box_title() {
    return gs_inc + "软件";
}
