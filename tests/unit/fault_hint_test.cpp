// The line after a failure's report line, for every error number and place, in this platform's
// words: one line that names the program and the game's directory, each row of the words used.

#include "installer/fault_hint.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "console/code_page_437.hpp"
#include "installer/fault_words.hpp"

namespace installer {
namespace {

constexpr std::string_view kHostDir = "Q:\\VURN";
constexpr std::string_view kDrive = "Q:";

// The longest part of `what` that no placeholder interrupts: what shows that the row was used.
std::string_view FixedPartOf(std::string_view what) {
  std::string_view longest;
  while (!what.empty()) {
    const std::size_t open = what.find('{');
    const std::string_view part = what.substr(0, open);
    if (part.size() > longest.size()) longest = part;
    if (open == std::string_view::npos) break;
    what.remove_prefix(what.find('}', open) + 1);
  }
  return longest;
}

TEST(FaultHint, EveryNumberAndPlaceGetsOneLineNamingWhatFailed) {
  const PlatformFaultWords& words = FaultWordsOfPlatform();
  const std::string start = std::string(words.program) + ": ";
  std::set<std::string_view> used;
  for (const StopPlace place : kStopPlaces) {
    for (int number = 1; number <= 255; ++number) {
      SCOPED_TRACE(std::to_string(number) + " at " + std::to_string(static_cast<int>(place)));
      const std::string hint = FaultHint(FileFault{number, place}, kHostDir, words);
      ASSERT_EQ(hint.rfind(start, 0), 0U) << hint;
      ASSERT_EQ(hint.find('\n'), hint.size() - 1) << hint;
      ASSERT_EQ(hint.substr(hint.size() - words.line_end.size()), words.line_end);
      EXPECT_EQ(hint.find_first_of("{}"), std::string::npos) << hint;
      // The game's directory, or the drive that it names where the failure is the drive's.
      EXPECT_TRUE(hint.find(kHostDir) != std::string::npos ||
                  hint.find(std::string("drive ") + std::string(kDrive)) != std::string::npos)
          << hint;
      for (const FaultWords& row : words.rows) {
        if (hint.find(FixedPartOf(row.what)) != std::string::npos &&
            hint.find(row.remedy) != std::string::npos) {
          used.insert(row.what);
        }
      }
    }
  }
  for (const FaultWords& row : words.rows) {
    EXPECT_EQ(used.count(row.what), 1U) << "never used: " << row.what;
  }
}

TEST(FaultHint, NamesTheDirectoryAsTheSystemWasGivenIt) {
  const PlatformFaultWords& words = FaultWordsOfPlatform();
  const std::string typed = "C\x84ME";  // with the PC code page's a-umlaut
  const std::string used =
      words.names_in_utf8 ? "C" + std::string(console::GlyphOf(0x84)) + "ME" : typed;
  EXPECT_NE(FaultHint(FileFault{2, StopPlace::kOpenList}, typed, words).find(used),
            std::string::npos);
  EXPECT_NE(FaultHint(FileFault{2, StopPlace::kOpenList}, "", words).find("the current directory"),
            std::string::npos);
}

}  // namespace
}  // namespace installer
