#pragma once

#include <memory>
#include <string>

#include "support/child_process.hpp"

namespace testing_support {

// An X server of the test's own (Xvfb), on a display number it picks itself among the free ones,
// stopped by its process id when this ends.
class PrivateDisplay {
 public:
  explicit PrivateDisplay(const std::string& xvfb);

  bool Started() const { return !name_.empty(); }
  const std::string& Name() const { return name_; }  // ":N", empty when it did not start
  const std::string& Failure() const { return failure_; }

 private:
  std::unique_ptr<ChildProcess> server_;
  std::string name_;
  std::string failure_;
};

}  // namespace testing_support
