// A start that fails before the menu: the one line on standard error names what is missing.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/pty_session.hpp"
#include "support/terminal_modes.hpp"

namespace {

using testing_support::ExpectSameModes;
using testing_support::PtySession;
using testing_support::SessionOptions;

// The sanitizers' runtime checks memory through a pipe of its own, which a limit this low
// refuses as well, and then reports a fault that is none.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

class LowFileLimit : public ::testing::TestWithParam<int> {};

// Standard input, output and error and the terminal take four descriptors; a limit at or just
// above that leaves too few for the break key's wake-up pipe.
TEST_P(LowFileLimit, SaysTheProgramCannotStartAndWhy) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' own checks need more descriptors";
  SessionOptions options;
  options.argv = {"/usr/bin/prlimit", "--nofile=" + std::to_string(GetParam()),
                  QUIMBREL_INSTALL_PATH};
  PtySession session(options);

  EXPECT_EQ(session.WaitForExit(), std::optional<int>(1));

  const std::string& output = session.Output();
  EXPECT_EQ(output.substr(0, output.find_first_of("\r\n")),
            "quimbrel-install: cannot start: pipe2: Too many open files");
  EXPECT_EQ(output.find('\n'), output.size() - 1) << "one line: " << output;
  ExpectSameModes(session.TerminalModes(), session.ModesAtStart());
}

INSTANTIATE_TEST_SUITE_P(Limits, LowFileLimit, ::testing::Values(4, 5));

}  // namespace
