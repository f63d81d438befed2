/*
 * Drives the installer through two fixed key sequences and counts the bytes each step sends. A
 * step sends keys, waits until the mirrored screen passes a test, and takes the size of the frame
 * received. The steps depend on their order, since each starts from the screen the one before it
 * left. Any screen or exit other than the expected one throws, so a returned run is a complete
 * one.
 */
#include "screen_sessions.hpp"

#include <sys/stat.h>

#include <chrono>
#include <stdexcept>

#include "expected_screens.hpp"
#include "session.hpp"

namespace bench {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kEndLimit{5000};
// A key sequence may wait 25 ms for its rest before it counts as keys of its own, so a key that
// changes nothing is given four times that to show it sends nothing.
constexpr milliseconds kQuietAfterKey{100};
constexpr std::string_view kModuleAnswer = "quimbrel";
constexpr std::string_view kF1 = "\x1bOP";  // as xterm sends it
constexpr off_t kEntryBytes = 57;           // without the answers

off_t SizeOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) throw std::runtime_error("cannot stat " + path);
  return status.st_size;
}

double SizeOf(const Frame& frame) { return static_cast<double>(frame.bytes.size()); }

// Keys after which the screen must look as `test` says, with the bytes they cost.
double BytesForUnchanged(Session& session, std::string_view keys, const FrameTest& test,
                         const std::string& what) {
  const KeyHandling handled = session.Handle(keys, what, kQuietAfterKey);
  // The test looks at the finished screen, so drawing the same picture again passes and shows only
  // in the bytes returned.
  if (!test(session.screen(), handled.frame.bytes)) {
    throw std::runtime_error(what + ": the screen changed; received \"" +
                             EscapeBytes(handled.frame.bytes) + "\"");
  }
  return SizeOf(handled.frame);
}

// Types `answer` one key at a time, each echoed on `row` before the next, then Enter.
void TypeAnswer(Session& session, std::string_view answer, int row, const FrameTest& next,
                const std::string& what) {
  double ignored = 0;
  for (std::size_t typed = 1; typed <= answer.size(); ++typed) {
    // The cursor must stand one column past the text. The third key of "quimbrel" on row 11 sends
    // "i" and waits for "qui" at column 1 with the cursor at column 4.
    const Position cursor{static_cast<int>(typed) + 1, row};
    session.Answer(answer.substr(typed - 1, 1),
                   TextWithCursor({1, row}, answer.substr(0, typed), cursor), what + " echo",
                   ignored);
  }
  session.Answer("\r", next, what + " ended", ignored);
}

void Quit(Session& session) {
  // Sent directly and not through Answer, because the program's end is awaited and not another
  // screen.
  session.process().Send("q");
  const ExitReport end = session.End(kEndLimit);
  if (!end.exited || end.code != 0) throw std::runtime_error("q did not end the installer with 0");
}

}  // namespace

ScreensRun RunScreensSession(const std::string& installer, const std::string& directory,
                             const testing_support::FarEnd& far_end) {
  Session session({installer}, directory, far_end);
  ScreensRun run;
  double ignored = 0;
  run.first_frame_bytes = SizeOf(session.Await(MenuFrameDone, "first menu frame"));
  run.extended_key_bytes = BytesForUnchanged(session, kF1, ShowsOnlyMenu, "F1 at the menu");
  session.Answer("i", TextWithCursor({23, 16}, kRefusal, {1, 17}), "refusal", ignored);
  // No key is sent here: the installer goes back to the menu by itself. Awaiting the refusal first
  // makes these bytes a frame of their own.
  const Frame back = session.Await(ShowsOnlyMenu, "menu after the refusal");
  run.refusal_return_bytes = SizeOf(back);
  run.refusal_return = back.bytes;
  run.removal_bytes = SizeOf(session.Answer("u", ShowsOnlyRemovalScreen, "removal", ignored));
  run.removal_key_bytes =
      BytesForUnchanged(session, "x", ShowsOnlyRemovalScreen, "x at the removal screen");
  run.removal_return_bytes =
      SizeOf(session.Answer("y", ShowsOnlyMenu, "menu after the removal screen", ignored));
  Quit(session);
  return run;
}

MainEventRun RunMainEventSession(const std::string& installer, const std::string& directory,
                                 const std::string& list_path,
                                 const testing_support::FarEnd& far_end) {
  // Taken before the installer starts, so that the entry it appends can be measured at the end.
  const off_t size_before = SizeOf(list_path);
  Session session({installer}, directory, far_end);
  MainEventRun run;
  double ignored = 0;
  session.Await(MenuFrameDone, "first menu frame");
  session.Answer("c", TextWithCursor({1, 8}, kHostPrompt, {1, 9}), "first prompt", ignored);
  TypeAnswer(session, kMainEventGame, 9, TextWithCursor({1, 10}, kModulePrompt, {1, 11}),
             "game's directory");
  TypeAnswer(session, kModuleAnswer, 11, TextWithCursor({1, 12}, kConfirmQuestion, {1, 13}),
             "module's directory");
  session.Answer("y", ShowsOnlyMenu, "menu after configuring", ignored);
  session.Answer("i", TextWithCursor({33, 16}, kInstalled, {1, 17}), "INSTALLED", ignored);
  const Frame back = session.Await(ShowsOnlyMenu, "menu after INSTALLED");
  run.installed_return_bytes = SizeOf(back);
  run.installed_return = back.bytes;
  Quit(session);
  // Read after Quit, so what the installer sends on its way out is part of the total.
  run.total_bytes = static_cast<double>(session.BytesReceived());
  // "quimbrel" adds 8 bytes, so with a game's directory of 5 characters the entry would be 57 + 5
  // + 8 = 70 bytes.
  const auto entry = static_cast<off_t>(kEntryBytes + kMainEventGame.size() + kModuleAnswer.size());
  // The size must match exactly, so a missing entry and a second one both throw.
  if (SizeOf(list_path) != size_before + entry) {
    throw std::runtime_error("the main event did not append one entry to " + list_path);
  }
  return run;
}

}  // namespace bench
