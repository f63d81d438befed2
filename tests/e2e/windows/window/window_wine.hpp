#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace testing_support {

// The window test's wine: a prefix of its own, with a wine server of its own started for it and
// stopped by its process id, so that its console windows go to the test's display whatever other
// wine runs at the same time. The prefix is made on the first run and kept in the build tree; its
// drives are C:, Z: (the host's root) and G:, `game_drive` on the host.
class WindowWine {
 public:
  WindowWine(std::filesystem::path prefix, const std::filesystem::path& game_drive,
             std::string display);
  ~WindowWine();
  WindowWine(const WindowWine&) = delete;
  WindowWine& operator=(const WindowWine&) = delete;

  bool Started() const { return failure_.empty(); }
  const std::string& Failure() const { return failure_; }

  // The settings a wine program of this prefix runs with, on the display.
  std::vector<std::string> Environment() const;

 private:
  void Start(const std::filesystem::path& game_drive);
  void LinkDrives(const std::filesystem::path& game_drive) const;

  std::filesystem::path prefix_;
  std::string display_;
  std::unique_ptr<ChildProcess> server_;
  std::string failure_;
};

}  // namespace testing_support
