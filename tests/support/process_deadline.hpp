// Ends a test's process when the test overruns its deadline: a thread of its
// own waits, so a test whose event loop no longer turns (a blocking call, a
// nested loop nobody answers) is ended all the same, with the failure on
// standard error, well before ctest's time-out.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

class process_deadline {
  public:
    explicit process_deadline(int limit_ms)
        : thread_([this, limit_ms, name = current_test()] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (ended_.wait_for(lock, std::chrono::milliseconds(limit_ms), [this] { return done_; }))
                  return;
              std::fprintf(stderr, "\n[  FAILED  ] %s did not end within its deadline of %d s\n",
                           name.c_str(), limit_ms / 1000);
              std::fflush(stderr);
              _exit(1);
          }) {}
    ~process_deadline() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }
    process_deadline(const process_deadline&) = delete;
    process_deadline& operator=(const process_deadline&) = delete;

  private:
    static std::string current_test() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return info ? std::string(info->test_suite_name()) + "." + info->name() : "the test";
    }

    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;  // last: it starts once the rest is made
};
