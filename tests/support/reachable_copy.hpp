#pragma once

#include <filesystem>

namespace testing_support {

// A copy of a program in a folder of its own under /tmp that every user may enter, for running it
// as another user: the build's folder may be closed to them (a checkout under /root is, mode 0700).
// The folder goes with the copy.
class ReachableCopy {
 public:
  explicit ReachableCopy(const std::filesystem::path& program);
  ~ReachableCopy();
  ReachableCopy(const ReachableCopy&) = delete;
  ReachableCopy& operator=(const ReachableCopy&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path path_;
};

}  // namespace testing_support
