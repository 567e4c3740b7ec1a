// One exchange operation at a time per program folder: every exchange file is
// built and read in the same work database, so a second run (started while a
// tool runs and the user interface goes on, or in another program on the same
// folder) would overwrite the first one's file. The lock is an advisory lock
// on the file indata.lock of the program folder, held while the object holds
// it; the system drops it when the program ends, however it ends.
#pragma once

#include <string>

namespace base {

class exchange_lock {
  public:
    exchange_lock() = default;
    ~exchange_lock();
    exchange_lock(const exchange_lock&) = delete;
    exchange_lock& operator=(const exchange_lock&) = delete;

    // Takes the lock of the folder. False when another run holds it (busy()
    // tells) or the lock file cannot be opened; error() says which.
    bool acquire(const std::string& folder);
    void release();
    bool held() const { return fd_ >= 0; }
    bool busy() const { return busy_; }
    const std::string& error() const { return error_; }

  private:
    int fd_ = -1;
    bool busy_ = false;
    std::string error_;
};

}  // namespace base
