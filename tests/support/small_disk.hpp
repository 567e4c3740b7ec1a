// A small disk for the tests that must see what happens when a disk fills,
// the temporary folders of a fixture put on it, and a program that writes on
// it meanwhile.
//
// small_disk: a tmpfs of a few hundred megabytes mounted on a new folder, in
// a mount namespace of the test program's own (made once), so that no other
// program sees it and it goes when the test program ends whatever happens.
// Mounting needs root (CI runs the tests as root); otherwise available() is
// false and why_not() says so, for the test to skip with.
//
// busy_writer: a till committing beside, on a database of its own on the
// disk: one unit of work after another, each rewriting 256 KiB (so its
// journal needs as much free space), until it is stopped; it counts the
// units that failed and the least free space it saw.
#pragma once

#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "runtime/core/files.hpp"
#include "runtime/db/transaction.hpp"

namespace test_disk {

class small_disk {
  public:
    explicit small_disk(std::uint64_t bytes) {
        if (::geteuid() != 0) {
            why_ = "a small disk is a tmpfs mount, which needs root (CI runs the tests as root)";
            return;
        }
        if (!own_namespace()) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-disk-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            why_ = std::string("no folder for the small disk: ") + std::strerror(errno);
            return;
        }
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tavrel-test", pattern.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            why_ = std::string("cannot mount a small disk: ") + std::strerror(errno);
            ::rmdir(pattern.c_str());
            return;
        }
        folder_ = pattern;
    }
    ~small_disk() {
        if (folder_.empty()) return;
        ::umount2(folder_.c_str(), MNT_DETACH);
        ::rmdir(folder_.c_str());
    }
    small_disk(const small_disk&) = delete;
    small_disk& operator=(const small_disk&) = delete;

    bool available() const { return !folder_.empty(); }
    const std::string& why_not() const { return why_; }
    const std::string& folder() const { return folder_; }
    std::uint64_t free() const {
        const auto d = rt::disk_space_of(folder_);
        return d ? d->free : 0;
    }

  private:
    // The test program's mounts are its own from here on, none of them seen
    // outside it.
    bool own_namespace() {
        static const std::string failed = [] {
            if (::unshare(CLONE_NEWNS) != 0)
                return std::string("no mount namespace: ") + std::strerror(errno);
            if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return std::string("mounts not private: ") + std::strerror(errno);
            return std::string();
        }();
        why_ = failed;
        return failed.empty();
    }

    std::string folder_;
    std::string why_;
};

// While it lives, the temporary folders that code makes (a fixture's program
// folder, taken from TMPDIR) are made on the disk; TMPDIR is as it was after.
class temp_folders_on {
  public:
    explicit temp_folders_on(const small_disk& disk) {
        const char* tmpdir = std::getenv("TMPDIR");
        had_ = tmpdir != nullptr;
        if (had_) kept_ = tmpdir;
        setenv("TMPDIR", disk.folder().c_str(), 1);
    }
    ~temp_folders_on() {
        if (had_)
            setenv("TMPDIR", kept_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    temp_folders_on(const temp_folders_on&) = delete;
    temp_folders_on& operator=(const temp_folders_on&) = delete;

  private:
    bool had_ = false;
    std::string kept_;
};

class busy_writer {
  public:
    explicit busy_writer(const std::string& folder) : folder_(folder) {
        t_.dbms = "SQLITE";
        t_.database = folder + "/till.db";
        t_.autocommit = true;
        std::string error;
        ready_ = rt::db::transaction::create_sqlite_database(t_.database, error) && t_.connect() == 0 &&
                 t_.execute("CREATE TABLE till (id INTEGER PRIMARY KEY, data BLOB)") == 0 &&
                 t_.execute("INSERT INTO till (id, data) VALUES (1, randomblob(262144))") == 0;
        if (!ready_) return;
        least_free_ = free();
        thread_ = std::thread([this] {
            while (!stop_) {
                if (t_.execute("UPDATE till SET data = randomblob(262144) WHERE id = 1") != 0 ||
                    t_.sqlnrows != 1) {
                    ++failed_;
                    t_.rollback();
                }
                ++units_;
                least_free_ = std::min<std::uint64_t>(least_free_, free());
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        });
    }
    ~busy_writer() { stop(); }
    busy_writer(const busy_writer&) = delete;
    busy_writer& operator=(const busy_writer&) = delete;

    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (t_.connected()) t_.disconnect();
    }
    bool ready() const { return ready_; }
    long units() const { return units_; }
    long failed() const { return failed_; }
    std::uint64_t least_free() const { return least_free_; }
    // The least free space from now on.
    void watch_again() { least_free_ = free(); }

  private:
    std::uint64_t free() const {
        const auto d = rt::disk_space_of(folder_);
        return d ? d->free : 0;
    }

    std::string folder_;
    rt::db::transaction t_;
    bool ready_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<long> units_{0}, failed_{0};
    std::atomic<std::uint64_t> least_free_{0};
    std::thread thread_;
};

}  // namespace test_disk
