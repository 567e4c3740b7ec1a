// The windows and data-window objects that one module library opens by name
// from another at run time. A library builds on base alone, so neither the
// build nor the includes show such a use: it is declared here, once, and both
// the library that registers the class or object and the one that opens it
// use these names. The program registers every library (programs/*/
// classes.cpp) before anything is opened.
#pragma once

#include <array>

namespace base::names {

// remove's windows, opened by the till's start window (w_sale_main).
inline constexpr const char* w_thgl_query = "w_thgl_query";
inline constexpr const char* w_thgl_add = "w_thgl_add";
inline constexpr const char* w_dhgl_query = "w_dhgl_query";
inline constexpr const char* w_dhgl_add = "w_dhgl_add";
// giftdesk's windows, opened by the till's start window.
inline constexpr const char* w_giftdesk_query = "w_giftdesk_query";
inline constexpr const char* w_tssp_query = "w_tssp_query";
inline constexpr const char* w_giftdesk_zpdc = "w_giftdesk_zpdc";
inline constexpr const char* w_zpdrdc_query = "w_zpdrdc_query";
inline constexpr const char* w_giftdesk_sale_query = "w_giftdesk_sale_query";
// hqlink's window, opened by the till's start window.
inline constexpr const char* w_upload_data = "w_upload_data";

inline constexpr std::array windows = {w_thgl_query,          w_thgl_add,   w_dhgl_query,    w_dhgl_add,
                                       w_giftdesk_query,      w_tssp_query, w_giftdesk_zpdc, w_zpdrdc_query,
                                       w_giftdesk_sale_query, w_upload_data};

// remove's data-window objects, opened by hqlink's merges of uploaded
// transfers.
inline constexpr const char* dw_dcsp_add = "dw_dcsp_add";
inline constexpr const char* dw_dcsp_spmx = "dw_dcsp_spmx";
inline constexpr const char* dw_dcsp_update = "dw_dcsp_update";
inline constexpr const char* dw_dcmx_update = "dw_dcmx_update";
inline constexpr const char* dw_drsp_brow = "dw_drsp_brow";
inline constexpr const char* dw_drmx_brow = "dw_drmx_brow";
// giftdesk's data-window objects, opened by hqlink's merges of uploaded gift
// transfers and money.
inline constexpr const char* dw_giftdesk_brow = "dw_giftdesk_brow";
inline constexpr const char* dw_giftdesk_dcmxadd = "dw_giftdesk_dcmxadd";
inline constexpr const char* dw_giftdesk_drmxadd = "dw_giftdesk_drmxadd";

inline constexpr std::array objects = {dw_dcsp_add,      dw_dcsp_spmx,        dw_dcsp_update,
                                       dw_dcmx_update,   dw_drsp_brow,        dw_drmx_brow,
                                       dw_giftdesk_brow, dw_giftdesk_dcmxadd, dw_giftdesk_drmxadd};

}  // namespace base::names
