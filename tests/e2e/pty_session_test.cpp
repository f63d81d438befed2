// The test sessions themselves: a program that cannot be started at all fails its test with the
// step and the system's reason, not with a bare exit code and an empty screen.

#include "support/pty_session.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace {

using testing_support::PtySession;
using testing_support::SessionOptions;

struct StartFailure {
  const char* name;
  SessionOptions options;
  std::string reason;
};

void PrintTo(const StartFailure& failure, std::ostream* out) { *out << failure.name; }

class SessionStart : public ::testing::TestWithParam<StartFailure> {};

TEST_P(SessionStart, ThatFailsSaysWhy) {
  const StartFailure& failure = GetParam();
  try {
    PtySession session(failure.options);
    ADD_FAILURE() << "the session started";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "cannot start " + failure.options.argv.front() + ": " + failure.reason);
  }
}

SessionOptions Running(const std::string& program, const std::string& directory = "") {
  SessionOptions options;
  options.argv = {program};
  options.working_directory = directory;
  return options;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SessionStart,
    ::testing::Values(StartFailure{"MissingProgram", Running("/nonexistent/program"),
                                   "exec: No such file or directory"},
                      StartFailure{"ProgramIsADirectory", Running("/"), "exec: Permission denied"},
                      StartFailure{"MissingDirectory",
                                   Running(QUIMBREL_INSTALL_PATH, "/nonexistent"),
                                   "chdir: No such file or directory"}),
    [](const ::testing::TestParamInfo<StartFailure>& param) { return param.param.name; });

}  // namespace
