/*
 * Drives the program's configuration dialogue through a terminal session, typing each answer only
 * once its prompt is on the emulated screen.
 */
#include "support/screen_steps.hpp"

#include <gtest/gtest.h>

#include "support/menu_screen.hpp"
#include "support/screen_texts.hpp"

namespace testing_support {

// Each char becomes one code point, so UTF-8 sequences would not be decoded.
std::u32string Widen(std::string_view ascii) { return std::u32string(ascii.begin(), ascii.end()); }

bool Shows(const PtySession& session, std::u32string_view text) {
  for (int row = 1; row <= 25; ++row) {
    if (session.RowText(row).find(text) != std::u32string::npos) {
      return true;
    }
  }
  return false;
}

// A failed ASSERT_TRUE returns from this function only; the caller runs on unless it checks
// HasFatalFailure.
void Configure(PtySession& session, std::string_view host, std::string_view module) {
  session.Send("C");
  ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return Shows(s, Widen(kHostPrompt)); }));
  session.Send(std::string(host) + "\r");
  ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return Shows(s, Widen(kModulePrompt)); }));
  session.Send(std::string(module) + "\r");
  ASSERT_TRUE(
      session.WaitFor([](const PtySession& s) { return Shows(s, Widen(kConfirmQuestion)); }));
  session.Send("y");
  ASSERT_TRUE(session.WaitFor(ShowsMenu));
}

}  // namespace testing_support
