#pragma once
// A named pipe for tests of code that must not block on one: `Within` runs a call on another
// thread and, should it still be stuck in open() after a few seconds, opens the pipe's other end
// so that it returns and the test can fail instead of hanging.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

namespace gh::testing {

inline bool MakeFifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

// True when `call` returned on its own; false when it had to be released.
inline bool Within(const std::filesystem::path& fifo, const std::function<void()>& call) {
  auto done = std::async(std::launch::async, call);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
    done.get();
    return true;
  }
  int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  done.wait();
  if (writer >= 0) ::close(writer);
  if (reader >= 0) ::close(reader);
  return false;
}

}  // namespace gh::testing
