/*
 * Writes and syncs the bytes under a temporary name before linking, so that the final name does
 * not appear with half a key.
 */
#include "services/private_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace services {

private_file make_private_file_once(const std::string& path, std::string_view bytes) {
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());  // mode 0600
    if (fd < 0) return private_file::failed;
    const bool written =
        write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && fsync(fd) == 0;
    close(fd);
    const bool linked = written && link(temp.c_str(), path.c_str()) == 0;
    // Kept before unlink can change errno; it has meaning only when the write succeeded and link
    // was tried.
    const int link_error = errno;
    unlink(temp.c_str());
    if (linked) return private_file::made;
    if (written && link_error == EEXIST) return private_file::there;
    return private_file::failed;
}

}  // namespace services
