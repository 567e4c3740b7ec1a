#include "modules/hqlink/spool/spool_sender.hpp"

#include <algorithm>
#include <filesystem>

#include "modules/base/exchange/exchange_file.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/process.hpp"
#include "runtime/core/text.hpp"
#include "services/messages.hpp"
#include "services/uo_function.hpp"

namespace hqlink {

namespace fs = std::filesystem;

namespace {

// The file a marker names: its one line, without the line end and blanks.
std::string named_file(const fs::path& marker) {
    std::string line = rt::read_file(marker.string()).value_or("");
    line = line.substr(0, line.find_first_of("\r\n"));
    return rt::trim(line);
}

}  // namespace

spool_result send_spool(const std::string& program_folder, uo_function& fun) {
    spool_result result;
    const fs::path spool = fs::path(rt::native_path(program_folder)) / "Upload";
    std::error_code ec;
    std::vector<fs::path> markers;
    for (const fs::directory_entry& e : fs::directory_iterator(spool, ec))
        if (e.path().extension() == ".ini" && e.is_regular_file(ec)) markers.push_back(e.path());
    std::sort(markers.begin(), markers.end());
    for (const fs::path& marker : markers) {
        const std::string key = marker.filename().string();
        const std::string name = named_file(marker);
        // Only a file of the spool folder itself is ever sent.
        if (!base::exchange_plain_name(name)) {
            result.failed.push_back(key + ": no file named");
            continue;
        }
        const fs::path file = spool / name;
        const std::uintmax_t size = fs::is_regular_file(file, ec) ? fs::file_size(file, ec) : 0;
        if (size == 0 || ec) {
            result.failed.push_back(key + ": " + name + " is not in Upload");
            continue;
        }
        if (!fun.f_ftp("PUT", file.string(), name, false)) {
            result.failed.push_back(key + ": " + name + " could not be put onto an FTP server: " + fun.is_ftp_error);
            continue;
        }
        // Asked where the file went, in the session that put it.
        const auto arrived = fun.il_ftp_put_size;
        if (!arrived || std::uintmax_t(*arrived) != size) {
            result.failed.push_back(key + ": " + name + " arrived with " +
                                    (arrived ? std::to_string(*arrived) : std::string("no")) + " bytes of " +
                                    std::to_string(size));
            continue;
        }
        if (!fs::remove(marker, ec)) {
            result.failed.push_back(key + ": sent, but the marker cannot be removed: " + ec.message());
            continue;
        }
        result.sent.push_back(name);
    }
    return result;
}

bool send_spooled_now(const std::string& program_folder, const std::string& marker_key) {
    const std::string folder = rt::native_path(program_folder);
    const std::string sender = folder + "/spoolsend";
    const std::string marker = folder + "/Upload/" + marker_key + ".ini";
    if (!rt::file_exists(marker)) return false;
    if (rt::file_exists(sender)) {
        rt::process_options options;
        options.on_wait = [] { services::yield_events(); };
        rt::run_process(sender, {folder}, options);
    }
    return !rt::file_exists(marker);
}

}  // namespace hqlink
