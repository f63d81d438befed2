#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testing_support {

// Another process that takes hold of something (a lock, a lease) and keeps it until the test lets
// go. `body` runs in the forked child and never returns: it says that it holds by writing a byte
// to `ready_fd`, and ends with _exit once a read of `release_fd` meets the end of file, which
// comes when the test lets go (or ends).
class HoldingChild {
 public:
  using Body = std::function<void(int ready_fd, int release_fd)>;

  explicit HoldingChild(const Body& body) {
    int ready[2];
    int release[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    if (pipe2(release, O_CLOEXEC) != 0) {
      close(ready[0]);
      close(ready[1]);
      return;
    }
    pid_ = fork();
    if (pid_ < 0) {
      for (const int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
      return;
    }
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      body(ready[1], release[0]);
      _exit(127);  // a body that returns broke its contract
    }
    close(ready[1]);
    close(release[0]);
    release_fd_ = release[1];
    char byte = 0;
    held_ = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
  }
  ~HoldingChild() { Release(); }
  HoldingChild(const HoldingChild&) = delete;
  HoldingChild& operator=(const HoldingChild&) = delete;

  bool held() const { return held_; }

  // Lets go and waits for the child's end; its exit code, or 128 + its signal, the same on every
  // later call.
  int Release() {
    if (release_fd_ < 0) return exit_code_;
    close(release_fd_);
    release_fd_ = -1;
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_) {
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return exit_code_;
  }

 private:
  pid_t pid_ = -1;
  int release_fd_ = -1;
  bool held_ = false;
  int exit_code_ = -1;
};

}  // namespace testing_support
