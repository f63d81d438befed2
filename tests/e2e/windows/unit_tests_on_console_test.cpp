// The Windows unit tests once more, on a console of wine's own in a pseudo-terminal: the tests of
// the console port need a console, and skip without one in the headless run of the unit tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "e2e/windows/wine_prefix.hpp"
#include "support/file_bytes.hpp"
#include "support/pty_session.hpp"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// The failures that the report names, each with its message.
std::string FailuresIn(const std::string& report) {
  std::string failures;
  for (std::size_t at = report.find("<failure"); at != std::string::npos;
       at = report.find("<failure", at + 1)) {
    failures += report.substr(at, report.find('>', at) - at + 1) + "\n";
  }
  return failures;
}

TEST(WineUnitTestsOnAConsole, AllPass) {
  const fs::path report =
      fs::temp_directory_path() / ("quimbrel-unit-tests-" + std::to_string(getpid()) + ".xml");
  SessionOptions options;
  options.argv = ProgramUnderTest();
  options.argv.back() = QUIMBREL_WINDOWS_UNIT_TESTS;
  options.argv.push_back("--gtest_output=xml:" + OnDriveZ(report));
  PtySession session(options);

  const std::optional<int> exit_code = session.WaitForExit(std::chrono::seconds(100));

  const std::string written = ReadBytes(report);
  fs::remove(report);
  ASSERT_TRUE(exit_code.has_value()) << "still running";
  EXPECT_EQ(*exit_code, 0) << FailuresIn(written);
  EXPECT_NE(written.find("<testsuites"), std::string::npos) << "no report";
}

}  // namespace
}  // namespace testing_support
