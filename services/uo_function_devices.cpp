// The sound device and the magnetic card reader.
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/core/files.hpp"
#include "runtime/core/ini.hpp"
#include "runtime/core/process.hpp"
#include "runtime/core/text.hpp"
#include "services/globals.hpp"
#include "services/hce_reader.hpp"
#include "services/messages.hpp"
#include "services/uo_function.hpp"

namespace {

constexpr const char* wave_player = "/usr/bin/aplay";

// A playback device of the sound system (ALSA names them pcmC<card>D<n>p).
bool has_wave_output() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("pcmC") && name.ends_with("p")) return true;
    }
    return false;
}

// The serial device of a port "COM<n>": the key COM<n> of section HCE in
// tavrel.ini (for example COM1=/dev/ttyUSB0); without it COM1 to COM9 are
// the first serial ports /dev/ttyS0 to /dev/ttyS8.
std::string reader_device(char port) {
    std::string fallback;
    if (port >= '1' && port <= '9') fallback = "/dev/ttyS" + std::to_string(port - '1');
    return rt::profile_string(rt::native_path(gs_path) + "/tavrel.ini", "HCE", std::string("COM") + port,
                              fallback);
}

}  // namespace

void uo_function::f_playsound(std::string_view ls_file) const {
    if (!has_wave_output() || !rt::file_exists(wave_player)) return;
    rt::run_process(wave_player, {"-q", "--", rt::native_path(ls_file)});
}

std::string uo_function::f_readhce() const {
    static constexpr const char* reader_title = "提示：";
    std::vector<rt::value> row;
    std::string port;
    if (sqlca.select_into("SELECT xm02 FROM sys_option WHERE name = ?", {"启用HCE磁卡读写设备"}, row) ==
            rt::db::sql_ok &&
        !row.empty())
        port = row[0].is_null() ? "COM1" : rt::trim(row[0].string_or());
    if (port.empty()) {
        services::show_message(reader_title, "请在后台系统维护中,设置端口号!!!");
        return std::string();
    }

    // The reader is told only the port's last character, as it always was.
    const std::string device = reader_device(port.back());
    services::hce_reader reader;
    const int opened = device.empty() ? ENOENT : reader.open(device);
    if (opened != 0) {
        services::show_message(reader_title,
                               "打开磁卡读写机出错，错误代码 " + std::to_string(opened) + " !!!");
        return std::string();
    }
    std::string track2;
    const int read = reader.read_track2(track2);
    reader.close();
    if (read != 0)
        services::show_message(reader_title, "读磁卡出错，错误代码 " + std::to_string(read) + " !!!");
    return track2;
}
