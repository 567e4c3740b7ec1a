#include "modules/base/exchange/exchange_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/core/files.hpp"

namespace base {

exchange_lock::~exchange_lock() {
    release();
}

bool exchange_lock::acquire(const std::string& folder) {
    release();
    busy_ = false;
    error_.clear();
    // The lock file stays: removing it would let a third run lock a new file
    // while the second still holds the old one.
    const std::string path = rt::native_path(folder) + "/indata.lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        error_ = "不能建立数据交换的锁文件" + path + "：" + std::strerror(errno);
        return false;
    }
    // An open file description of its own, so a second run in this same
    // program is refused as well as one in another program.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        busy_ = errno == EWOULDBLOCK;
        error_ = busy_ ? "另一个数据交换正在进行，请等它结束后再试!"
                       : "不能锁定数据交换的锁文件" + path + "：" + std::strerror(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void exchange_lock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing the description drops its lock
    fd_ = -1;
}

}  // namespace base
