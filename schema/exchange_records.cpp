// The records that the exchange between head office and the stores keeps
// about itself, each table a site's own (never sent down nor uploaded as
// rows of its own; the store's snapshot record travels in the upload file
// only, beside sys_upload):
//   sys_dnload  at a store: the head-office snapshot its database now stems
//               from, one row, written by the receive; the store's member
//               figures (points redeemed, spending) count from it
//   hy_jsqc     at a store: what that snapshot gave each member (points
//               redeemed, spending), written by the receive beside
//               sys_dnload and carried in the upload file with it; the
//               store's figures count on from these
//   hy_jsjf     at head office: per store, snapshot of that store and member,
//               the highest figures of the store's uploads counted from that
//               snapshot (from what the snapshot gave, hy_jsqc), all of
//               which head office has added
//   hy_jsbh     at head office: the snapshots each store's figures have
//               counted from, and whether hy_jsjf still holds their figures
//               (zt 1) or they went (zt 0) once two newer ones were in
//   sys_uptime  at head office: per store, table and day of its rows ("" for
//               a table carried whole), the time of the newest upload whose
//               rows head office took: an older upload of the store, taken
//               later, leaves what the newer one wrote
//   sys_upwait  at head office: the tables of store uploads that failed or
//               wait, until they are in; the same table of the store's later
//               uploads, and the tables that build on it, wait for them
//   sys_upsign  the public key each store (and head office) signs its files
//               with, registered at head office when the store is set up
//               (wjm: the public key file), and sent down with every snapshot
//   sys_upfile  at head office: the fetched uploads not yet wholly imported,
//               which the next fetch lists again
#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

using namespace schema::columns;

void add_exchange_record_tables(rt::db::table_registry& r) {
    r.add({.name = "sys_dnload",
           .comment = "接收的总部数据",
           .tid = 0,
           .columns = {text("jsbh", 40, "接收编号", false), text("jsrq", 8, "接收日期"),
                       text("jssj", 6, "接收时间")},
           .primary_key = {"jsbh"}});
    r.add(
        {.name = "hy_jsjf",
         .comment = "会员上传积分",
         .tid = 0,
         .columns = {text("ckdm", 30, "店号", false), text("jsbh", 40, "接收编号", false),
                     text("no", 30, "会员编号", false), money("yfen", "已用积分"), money("ljxf", "累计消费")},
         .primary_key = {"ckdm", "jsbh", "no"}});
    r.add({.name = "hy_jsqc",
           .comment = "接收时的会员积分",
           .tid = 0,
           .columns = {text("no", 30, "会员编号", false), money("yfen", "已用积分"), money("ljxf", "累计消费")},
           .primary_key = {"no"}});
    r.add({.name = "hy_jsbh",
           .comment = "会员积分接收编号",
           .tid = 0,
           .columns = {text("ckdm", 30, "店号", false), text("jsbh", 40, "接收编号", false),
                       whole("zt", "状态"), text("jlrq", 8, "登记日期")},
           .primary_key = {"ckdm", "jsbh"}});
    r.add({.name = "sys_uptime",
           .comment = "上传表的最新时间",
           .tid = 0,
           .columns = {text("ckdm", 30, "店号", false), text("bm", 30, "表名", false),
                       text("rq", 8, "日期", false), text("scsj", 14, "上传时间")},
           .primary_key = {"ckdm", "bm", "rq"}});
    r.add({.name = "sys_upwait",
           .comment = "待导入的上传表",
           .tid = 0,
           .columns = {text("ckdm", 30, "店号", false), text("dcbh", 60, "上传表编号", false),
                       text("drbh", 30, "表名"), text("scsj", 14, "上传时间"), text("wjm", 255, "文件名"),
                       text("jlrq", 8, "登记日期")},
           .primary_key = {"ckdm", "dcbh"}});
    r.add({.name = "sys_upsign",
           .comment = "上传签名密钥",
           .tid = 0,
           .columns = {text("ckdm", 30, "店号", false), text("pubkey", 60, "公钥"),
                       text("jlrq", 8, "登记日期"), text("jlsj", 6, "登记时间"), text("wjm", 255, "文件名")},
           .primary_key = {"ckdm"}});
    r.add({.name = "sys_upfile",
           .comment = "待导入的上传文件",
           .tid = 0,
           .columns = {text("wjm", 255, "文件名", false), text("ckdm", 30, "店号"),
                       text("jlrq", 8, "登记日期")},
           .primary_key = {"wjm"}});
}

}  // namespace schema
