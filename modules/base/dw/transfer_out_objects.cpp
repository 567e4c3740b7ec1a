#include "modules/base/dw/transfer_out_objects.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/stock_objects.hpp"
#include "runtime/dw/registry.hpp"

namespace base {

namespace {

// A drop-down list of one distinct column of kc_spxx: each value once, of
// every store, since the grid narrows it to the sending store itself.
rt::dw::dw_object goods_list(std::string name, const std::string& column, std::string header) {
    rt::dw::dw_object d;
    d.name = std::move(name);
    d.select =
        "SELECT DISTINCT " + column + " FROM kc_spxx WHERE " + column + " IS NOT NULL ORDER BY " + column;
    d.columns = {text_column(column, 30, std::move(header))};
    return d;
}

std::vector<rt::dw::argument_def> store_and_barcode() {
    return {{"ls_ckdm", rt::value_type::string}, {"ls_barcode", rt::value_type::string}};
}

}  // namespace

rt::dw::dw_object dw_spxx_barcode() {
    return goods_list("dw_spxx_barcode", "barcode", "条形码");
}

rt::dw::dw_object dw_spxx_sphh() {
    return goods_list("dw_spxx_sphh", "sphh", "商品货号");
}

rt::dw::dw_object dw_storage_spxx_add() {
    rt::dw::dw_object d;
    d.name = "dw_storage_spxx_add";
    d.select =
        "SELECT barcode, kcsl, nsprice, xh01 FROM kc_spxx WHERE ckdm = :ls_ckdm AND barcode = :ls_barcode "
        "ORDER BY code";
    d.arguments = store_and_barcode();
    d.columns = {text_column("barcode", 30, "条形码"), long_column("kcsl", "库存数量"),
                 money_column("nsprice", "零售价"), text_column("xh01", 10, "尺码01")};
    return d;
}

rt::dw::dw_object dw_storage_size_list() {
    rt::dw::dw_object d;
    d.name = "dw_storage_size_list";
    d.select = "SELECT barcode" + slot_list() +
               " FROM kc_spxx WHERE ckdm = :ls_ckdm AND barcode = :ls_barcode ORDER BY code";
    d.arguments = store_and_barcode();
    d.columns = {text_column("barcode", 30, "条形码")};
    for (int n = 1; n <= size_slot_count; ++n)
        d.columns.push_back(text_column(slot(n), 10, "尺码" + slot(n).substr(2)));
    return d;
}

// The colour stock rows of a posting, the same object as the stock
// documents' under the name the transfer out reads them by.
rt::dw::dw_object dw_storage_size_update() {
    rt::dw::dw_object d = dw_storage_spmc_update();
    d.name = "dw_storage_size_update";
    return d;
}

void register_transfer_out_objects() {
    for (auto make :
         {dw_spxx_barcode, dw_spxx_sphh, dw_storage_spxx_add, dw_storage_size_list, dw_storage_size_update})
        rt::dw::register_object(make());
}

}  // namespace base
