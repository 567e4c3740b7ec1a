// The records that the exchange between head office and the stores keeps
// about itself, each table a site's own (never sent down nor uploaded as
// rows of its own; the store's records travel in the upload file only,
// beside sys_upload, and head office's snapshot record in the snapshot):
//   sys_dnload  at a store: the head-office snapshot its database now stems
//               from, one row, written by the receive (jsbh head office's
//               own number of the snapshot, which the snapshot carries in a
//               row of this table); the store's member figures (points
//               redeemed, spending) count from it
//   hy_jsqc     at a store: what that snapshot gave each member (points
//               redeemed, spending), written by the receive beside
//               sys_dnload and carried in the upload file with it
//   hy_jsmd     at a store: each member's uploaded columns as that snapshot
//               gave them (one text), emptied once the member changed: the
//               upload carries the members changed since the receive
//   sys_upxh    at a store: the upload serial of its database (the source,
//               named once by the first upload, and the serial of its last
//               upload), raised by one for each upload and carried in it
//   sys_dnbh    at head office: each snapshot it made (its number, when, the
//               file), and whether what it gave each member is still kept
//               (zt 1) or went (zt 0)
//   hy_dnjf     at head office: what each snapshot gave each member with a
//               figure; a store's figures count on from these
//   hy_upjs     at head office: per store, source and snapshot counted
//               from, the serials of the files taken, and whether the
//               figures of hy_upjf still stand (zt 1) or went (zt 0), with
//               the day a file of a newer count came in (cdrq)
//   hy_upjf     at head office: per store, source, snapshot and member, the
//               figures of the newest file taken (by serial), all of whose
//               changes head office has added
//   hy_jsjf, hy_jsbh  at head office, the records of the kind before the
//               upload serial: the highest figures added per store, count
//               (then the store's own number of its receive) and member, and
//               the counts; read for the files of those counts only
//   sys_upxhdr  at head office: per store and source the serials of the
//               uploads it took (zt 1), or that the user let go (zt 0): a
//               serial below a store's newest that is not there is a file
//               missing, and the tables of later files that build on what it
//               may carry wait for it
//   sys_upjj    at head office: the upload files refused whole (by name, the
//               store and serial they claim when they could be read, why)
//   sys_upzx    at head office: per store, source, table and day of its rows
//               ("" for a table carried whole), the serial of the newest
//               upload whose rows head office took: an older upload of the
//               source, taken later, leaves what the newer one wrote
//   sys_upwait  at head office: the tables of store uploads that failed or
//               wait, until they are in; the same table of the store's later
//               uploads, and the tables that build on it, wait for them
//   sys_upsign  the public key each store (and head office) signs its files
//               with, registered at head office when the store is set up
//               (wjm: the public key file), and sent down with every snapshot
//   sys_upfile  at head office: the fetched uploads not yet wholly imported,
//               which the next fetch lists again
//   sys_updr    at head office: the stores whose file a computer is taking in
//               now, and which computer since when (the claim itself is a
//               lock of the database server's, gone with its connection)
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
    r.add(
        {.name = "hy_jsqc",
         .comment = "接收时的会员积分",
         .tid = 0,
         .columns = {text("no", 30, "会员编号", false), money("yfen", "已用积分"), money("ljxf", "累计消费")},
         .primary_key = {"no"}});
    r.add({.name = "hy_jsmd",
           .comment = "接收时的会员资料",
           .tid = 0,
           .columns = {text("no", 30, "会员编号", false), text("nr", 2000, "会员资料")},
           .primary_key = {"no"}});
    r.add({.name = "hy_jsbh",
           .comment = "会员积分接收编号",
           .tid = 0,
           .columns = {text("ckdm", 30, "店号", false), text("jsbh", 40, "接收编号", false),
                       whole("zt", "状态"), text("jlrq", 8, "登记日期")},
           .primary_key = {"ckdm", "jsbh"}});
    r.add({.name = "sys_upxh",
           .comment = "上传序号",
           .tid = 0,
           .columns = {text("ly", 40, "来源", false), whole("xh", "序号")},
           .primary_key = {"ly"}});
    r.add({.name = "sys_dnbh",
           .comment = "下发的总部数据",
           .tid = 0,
           .columns = {text("jsbh", 40, "接收编号", false), text("xfrq", 8, "下发日期"),
                       text("xfsj", 6, "下发时间"), text("wjm", 255, "文件名"), whole("zt", "状态")},
           .primary_key = {"jsbh"}});
    r.add({.name = "hy_dnjf",
           .comment = "下发时的会员积分",
           .tid = 0,
           .columns = {text("jsbh", 40, "接收编号", false), text("no", 30, "会员编号", false),
                       money("yfen", "已用积分"), money("ljxf", "累计消费")},
           .primary_key = {"jsbh", "no"}});
    r.add({.name = "hy_upjs",
           .comment = "会员积分的计数",
           .tid = 0,
           .columns = {text("ckdm", 30, "店号", false), text("ly", 40, "来源", false),
                       text("jsbh", 40, "接收编号", false), whole("qxh", "首个序号"), whole("xh", "最新序号"),
                       whole("zt", "状态"), text("jlrq", 8, "登记日期"), text("cdrq", 8, "更新日期")},
           .primary_key = {"ckdm", "ly", "jsbh"}});
    r.add({.name = "hy_upjf",
           .comment = "会员上传积分",
           .tid = 0,
           .columns = {text("ckdm", 30, "店号", false), text("ly", 40, "来源", false),
                       text("jsbh", 40, "接收编号", false), text("no", 30, "会员编号", false),
                       money("yfen", "已用积分"), money("ljxf", "累计消费")},
           .primary_key = {"ckdm", "ly", "jsbh", "no"}});
    r.add({.name = "sys_upxhdr",
           .comment = "导入的上传序号",
           .tid = 0,
           .columns = {text("ckdm", 30, "店号", false), text("ly", 40, "来源", false),
                       whole("xh", "序号", false), text("scbh", 40, "上传编号"), text("wjm", 255, "文件名"),
                       whole("zt", "状态"), text("jlrq", 8, "登记日期")},
           .primary_key = {"ckdm", "ly", "xh"},
           .indexes = {{.columns = {"ckdm", "scbh"}}}});
    r.add({.name = "sys_upjj",
           .comment = "拒绝导入的上传文件",
           .tid = 0,
           .columns = {text("wjm", 255, "文件名", false), text("ckdm", 30, "店号"), text("ly", 40, "来源"),
                       whole("xh", "序号"), text("yy", 500, "原因"), text("jlrq", 8, "登记日期"),
                       text("jlsj", 6, "登记时间")},
           .primary_key = {"wjm"}});
    r.add({.name = "sys_upzx",
           .comment = "上传表的最新序号",
           .tid = 0,
           .columns = {text("ckdm", 30, "店号", false), text("ly", 40, "来源", false),
                       text("bm", 30, "表名", false), text("rq", 30, "日期", false), whole("xh", "序号")},
           .primary_key = {"ckdm", "ly", "bm", "rq"}});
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
    r.add({.name = "sys_updr",
           .comment = "正在导入的店",
           .tid = 0,
           .columns = {text("ckdm", 30, "店号", false), text("jsj", 60, "计算机"),
                       text("ksrq", 8, "开始日期"), text("kssj", 6, "开始时间")},
           .primary_key = {"ckdm"}});
    r.add({.name = "sys_upfile",
           .comment = "待导入的上传文件",
           .tid = 0,
           .columns = {text("wjm", 255, "文件名", false), text("ckdm", 30, "店号"),
                       text("jlrq", 8, "登记日期")},
           .primary_key = {"wjm"}});
}

}  // namespace schema
