// One head-office computer of a chain, as a program of its own, so that two
// of them can import one night at once: the import wizard "导入销售数据" run
// headless in a program folder of the computer's own, on the head office's
// database, through the wizard's road (each store's upload of the day
// fetched from the FTP servers of the settings, then imported), answering
// the question before the run with Yes. It writes what the user would see,
// a line each, on its standard output:
//   LISTED <n>            the files the fetch listed
//   FILE <seconds> <name> each file's import, in order (from its start to
//                         the next file's, the last to the end of the run)
//   END <text>            the end page's headline
//   NOTE <line>           each line of the end page
//   BOX <text>            a message box shown during the run
//   CPU <seconds>         this process's processor time (its tools with it)
//   PEAK <KiB>            its peak memory
// Arguments, name=value: folder (the program folder: its exchange tools,
// templates and ftp.key in place), pos (the computer's POS number), dbms,
// database, servername, logid, logpass (the connection, as a transaction
// takes them); ftp_wait, the seconds the FTP client waits for an answer or
// a stalled transfer (the program's own when not given).
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modules/base/main/register.hpp"
#include "modules/giftdesk/register.hpp"
#include "modules/hqlink/import/w_import_data.hpp"
#include "modules/hqlink/register.hpp"
#include "modules/remove/register.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace import_computer {

inline int run(const std::vector<std::string>& args) {
    std::map<std::string, std::string> a;
    for (const std::string& arg : args)
        if (const auto eq = arg.find('='); eq != std::string::npos) a[arg.substr(0, eq)] = arg.substr(eq + 1);
    using clock = std::chrono::steady_clock;
    const auto seconds = [](clock::duration d) { return std::chrono::duration<double>(d).count(); };
    rt::ui::headless_driver ui;
    ui.on_failure = [](const std::string& f) { std::printf("BOX %s\n", f.c_str()); };
    gs_path = a["folder"];
    gs_ckdm = "000";
    gs_pos = a["pos"];
    gs_username = gs_truename = "admin";
    gs_userstatus = "超级用户";
    sqlca.dbms = a["dbms"];
    sqlca.database = a["database"];
    sqlca.servername = a["servername"];
    sqlca.logid = a["logid"];
    sqlca.logpass = a["logpass"];
    sqlca.autocommit = false;
    if (sqlca.connect() != 0) {
        std::printf("BOX %s\n", sqlca.sqlerrtext.c_str());
        return 2;
    }
    auto fun = std::make_unique<uo_function>();
    uo_fun = fun.get();
    // A test's limit for each of the FTP server's answers and a stalled transfer, in seconds.
    if (!a["ftp_wait"].empty())
        fun->il_ftp_limits.answer = fun->il_ftp_limits.stall = std::stol(a["ftp_wait"]);
    base::register_classes();
    hqlink::register_classes();
    remove_lib::register_classes();
    giftdesk::register_classes();

    // Each file's time: from the moment the wizard names it to the next.
    std::vector<std::pair<std::string, clock::time_point>> started;
    const w_import_data* shown = nullptr;
    ui.on_yield = [&] {
        if (!shown || !shown->st_4.visible()) return;
        const std::string& now = shown->st_4.text();
        if (started.empty() || started.back().first != now) started.emplace_back(now, clock::now());
    };
    bool ran = false;
    ui.on_modal("w_import_data", [&](rt::ui::window& win) {
        ran = true;
        auto& w = dynamic_cast<w_import_data&>(win);
        shown = &w;
        w.rb_2.set_checked(true);
        ui.click(w.cb_next);
        std::printf("LISTED %ld\n", w.dw_0.row_count());
        ui.expect_message("在导入前请停止在网络上使用本软件，确认都停止或关闭了???").answer(1);
        ui.click(w.cb_next);
        const clock::time_point end = clock::now();
        for (std::size_t i = 0; i < started.size(); ++i)
            std::printf("FILE %.6f %s\n",
                        seconds((i + 1 < started.size() ? started[i + 1].second : end) - started[i].second),
                        started[i].first.c_str());
        std::printf("END %s\n", w.st_3.text().c_str());
        for (const std::string& n : w.notes()) std::printf("NOTE %s\n", n.c_str());
        shown = nullptr;
        if (w.is_open()) rt::ui::close(w);
    });
    rt::ui::open("w_import_data");
    if (!ran) std::printf("BOX the wizard did not open\n");
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    const auto cpu = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    std::printf("CPU %.3f\n",
                cpu(self.ru_utime) + cpu(self.ru_stime) + cpu(children.ru_utime) + cpu(children.ru_stime));
    std::printf("PEAK %ld\n", self.ru_maxrss);
    std::fflush(stdout);
    sqlca.disconnect();
    uo_fun = nullptr;
    return 0;
}

}  // namespace import_computer
