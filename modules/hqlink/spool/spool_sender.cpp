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

// The files a marker names, one a line, in the order they go (a file's
// companions first, the file last), without line ends and blanks.
std::vector<std::string> named_files(const fs::path& marker) {
    std::vector<std::string> names;
    const std::string text = rt::read_file(marker.string()).value_or("");
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        if (std::string name = rt::trim(text.substr(at, end - at)); !name.empty()) names.push_back(std::move(name));
        at = end + 1;
    }
    return names;
}

// Puts one file of the spool folder onto the server and checks what arrived:
// "" when it is whole there, else why not.
std::string send_one(const fs::path& spool, const std::string& name, uo_function& fun) {
    // Only a file of the spool folder itself is ever sent.
    if (!base::exchange_plain_name(name)) return "no file named";
    std::error_code ec;
    const fs::path file = spool / name;
    const std::uintmax_t size = fs::is_regular_file(file, ec) ? fs::file_size(file, ec) : 0;
    if (size == 0 || ec) return name + " is not in Upload";
    if (!fun.f_ftp("PUT", file.string(), name, false))
        return name + " could not be put onto an FTP server: " + fun.is_ftp_error;
    // Asked where the file went, in the session that put it.
    const auto arrived = fun.il_ftp_put_size;
    if (!arrived || std::uintmax_t(*arrived) != size)
        return name + " arrived with " + (arrived ? std::to_string(*arrived) : std::string("no")) + " bytes of " +
               std::to_string(size);
    return {};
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
        const std::vector<std::string> names = named_files(marker);
        std::string why = names.empty() ? "no file named" : "";
        for (std::size_t i = 0; i < names.size() && why.empty(); ++i) why = send_one(spool, names[i], fun);
        if (!why.empty()) {
            result.failed.push_back(key + ": " + why);
            continue;
        }
        if (!fs::remove(marker, ec)) {
            result.failed.push_back(key + ": sent, but the marker cannot be removed: " + ec.message());
            continue;
        }
        result.sent.push_back(names.back());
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
