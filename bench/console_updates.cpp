#include "console_updates.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "console/console.hpp"
#include "console/posix/ansi_port.hpp"
#include "console/posix/terminal_port.hpp"
#include "console/windows/console_prices.hpp"
#include "installer/main_menu.hpp"
#include "support/far_end.hpp"

namespace bench {
namespace {

constexpr console::ScreenSize kSize{80, 25};
constexpr std::string_view kModuleAnswer = "quimbrel";

// A key of the main event and the kind of update it brings.
struct Step {
  std::string key;
  std::string what;
};

// A game name of n letters gives n + 14 steps: c, the n letters, Enter, the eight letters of the
// module answer, Enter, y, i and q.
std::vector<Step> MainEventKeys(const std::string& game) {
  std::vector<Step> steps{{"c", "C: the first prompt"}};
  for (const char key : game) steps.push_back({std::string(1, key), "the echo of a key"});
  steps.push_back({"\r", "Enter: the second prompt"});
  for (const char key : kModuleAnswer) steps.push_back({std::string(1, key), "the echo of a key"});
  steps.push_back({"\r", "Enter: the answers shown back"});
  steps.push_back({"y", "Y: the menu"});
  steps.push_back({"i", "I: \"INSTALLED\""});
  steps.push_back({"q", ""});
  return steps;
}

// Carries the ordinary end of the program from EndProgram up to RunMainEvent, which swallows it.
struct Ended {};

class EndByThrow : public installer::ProgramEnds {
 public:
  [[noreturn]] void EndProgram(int /*exit_code*/) override { throw Ended{}; }
  [[noreturn]] void RunErrorStop(int error_number, installer::StopPlace /*place*/,
                                 std::string_view /*hint*/) override {
    throw std::runtime_error("the in-process main event stopped with error " +
                             std::to_string(error_number));
  }
};

// The costs of the updates in order, each under the kind of the key before it; the pause after
// "INSTALLED" starts the return to the menu.
class Costs {
 public:
  explicit Costs(std::vector<Step> steps) : steps_(std::move(steps)) {}

  // Sets the label before it hands out the key, so the updates that the key causes are filed under
  // it. Once the steps are spent it returns nullopt, which both ports pass on as closed input.
  std::optional<std::string> NextKey() {
    if (next_ == steps_.size()) return std::nullopt;
    what_ = steps_[next_].what;
    return steps_[next_++].key;
  }
  void Paused() { what_ = "back to the menu after \"INSTALLED\""; }
  void Add(double cost) { costs_.emplace_back(what_, cost); }
  const std::vector<std::pair<std::string, double>>& All() const { return costs_; }

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::string what_ = "the first menu frame";
  std::vector<std::pair<std::string, double>> costs_;
};

// Takes just the first character, which loses nothing because each step's key is one character
// long. The cast keeps a character above 127 from turning negative.
console::KeyInput KeyInputOf(const std::optional<std::string>& key) {
  if (!key) return console::KeyInput{console::InputStatus::kClosed, {}};
  return console::KeyInput{console::InputStatus::kKeys,
                           {console::PcKey::Char(static_cast<std::uint8_t>(key->front()))}};
}

// A terminal that counts the bytes of each write and types one key for each read. It answers the
// start's questions as a dark terminal does; they are no update of the screen, so their bytes are
// left out here (the sessions count them).
class CountingTerminal final : public console::TerminalPort {
 public:
  explicit CountingTerminal(Costs& costs) : costs_(costs) {}
  void Open() override {}
  void Close() override {}
  bool Write(std::string_view bytes) override {
    const testing_support::Heard heard = far_end_.Hear(bytes);
    if (heard.answers.empty()) {
      costs_.Add(static_cast<double>(bytes.size()));
    }
    answers_ += heard.answers;
    return true;
  }
  console::ReadResult Read(std::optional<std::chrono::milliseconds> /*timeout*/) override {
    if (!answers_.empty()) return {console::ReadStatus::kBytes, std::exchange(answers_, {})};
    const std::optional<std::string> key = costs_.NextKey();
    if (!key) return console::ReadResult{console::ReadStatus::kClosed, {}};
    return console::ReadResult{console::ReadStatus::kBytes, *key};
  }
  void DiscardInput() override {}
  void Sleep(std::chrono::milliseconds /*duration*/) override { costs_.Paused(); }
  console::ScreenSize Size() override { return kSize; }

 private:
  Costs& costs_;
  testing_support::FarEndAnswers far_end_{testing_support::kBlackTerminal};
  std::string answers_;
};

// The Windows console port's calls for each update, counted as its Show makes them: the bells in
// one write, the scroll, the clear, a call for each run and the prices' pair for each erase, and
// the cursor placed.
class CountingConsolePort final : public console::PlatformPort {
 public:
  explicit CountingConsolePort(Costs& costs) : costs_(costs) { prices_.SetWindow(2, kSize.rows); }
  std::optional<console::PortFailure> Open() override { return std::nullopt; }
  void Close() override {}
  console::ScreenSize Size() override { return kSize; }
  bool Show(const console::ScreenUpdate& update) override {
    int calls = (update.bells > 0 ? 1 : 0) + 1;
    if (update.scrolled_rows > 0) calls += prices_.Scroll(update.scrolled_rows);
    if (update.clear) calls += prices_.Clear();
    for (const console::CellRun& run : update.runs) {
      calls += run.erase ? prices_.Erase(run.start, static_cast<int>(run.cells.size())).value_or(0)
                         : prices_.RunStart();
    }
    costs_.Add(calls);
    return true;
  }
  console::KeyInput ReadKeys() override { return KeyInputOf(costs_.NextKey()); }
  void DiscardInput() override {}
  void Sleep(std::chrono::milliseconds /*duration*/) override { costs_.Paused(); }
  const console::UpdatePrices& Prices() const override { return prices_; }

 private:
  Costs& costs_;
  console::ConsolePrices prices_;
};

// State and console are built afresh here, so both ports start the main event from the same point.
// Ended is the expected way out of MainMenu.
void RunMainEvent(console::PlatformPort& port) {
  console::BreakFlag break_flag;
  EndByThrow stops;
  console::Console console(port, break_flag, stops);
  installer::InstallerState state;
  console.OpenConsole();
  try {
    installer::MainMenu(state, console, stops);
  } catch (const Ended&) {
  }
}

// Working directory `directory` for as long as it lives.
class WorkingDirectory {
 public:
  // The descriptor is taken before the change, because afterwards "." would name the new
  // directory.
  explicit WorkingDirectory(const std::string& directory) : former_(open(".", O_RDONLY)) {
    if (former_ < 0 || chdir(directory.c_str()) != 0) {
      throw std::runtime_error("cannot change to " + directory);
    }
  }
  ~WorkingDirectory() {
    // A destructor must not throw, so a failed return is only printed.
    if (fchdir(former_) != 0) std::perror("menu_bench: back to the working directory");
    close(former_);
  }
  // A copy would close the same descriptor a second time.
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  int former_;
};

// Runs the main event on a port built over `costs`, in `directory`; the install changes the
// working directory, which is put back afterwards.
template <typename MakePort>
std::vector<std::pair<std::string, double>> CostsOfMainEvent(const std::string& directory,
                                                             const std::string& game,
                                                             MakePort make_port) {
  // Declared first and so destroyed last: the former directory comes back after the run, and also
  // when the run throws.
  const WorkingDirectory inside(directory);
  Costs costs(MainEventKeys(game));
  make_port(costs);
  return costs.All();
}

// Works in two rounds. The first clears the screen and puts the cursor on the bottom row, and its
// cost is left out. The second does the same and then sends 24 line feeds for the 25 rows, so that
// they scroll nothing but blanks.
double UnseenScrollBytes() {
  Costs costs({});
  CountingTerminal terminal(costs);
  console::AnsiPort port(terminal);
  console::BreakFlag break_flag;
  EndByThrow stops;
  console::Console console(port, break_flag, stops);
  console.OpenConsole();
  console.ClearScreen();
  console.MoveCursor(1, static_cast<std::uint8_t>(kSize.rows));
  console.Pause(std::chrono::milliseconds{0});
  // Marks where the first round's writes end; the sum below starts at this index.
  const std::size_t before = costs.All().size();
  console.ClearScreen();
  console.MoveCursor(1, static_cast<std::uint8_t>(kSize.rows));
  console.PutLine(std::string(static_cast<std::size_t>(kSize.rows - 1), '\n'));
  console.Pause(std::chrono::milliseconds{0});
  double bytes = 0;
  for (std::size_t write = before; write < costs.All().size(); ++write) {
    bytes += costs.All()[write].second;
  }
  return bytes;
}

}  // namespace

ConsoleUpdates MeasureConsoleUpdates(const std::string& directory, const std::string& game) {
  const auto bytes = CostsOfMainEvent(directory, game, [](Costs& costs) {
    CountingTerminal terminal(costs);
    console::AnsiPort port(terminal);
    RunMainEvent(port);
  });
  const auto calls = CostsOfMainEvent(directory, game, [](Costs& costs) {
    CountingConsolePort port(costs);
    RunMainEvent(port);
  });
  // The costs are matched by position alone, so lists of different length would pair updates that
  // do not belong together.
  if (bytes.size() != calls.size()) {
    throw std::runtime_error("the two ports saw the main event in different numbers of updates");
  }
  ConsoleUpdates updates;
  for (std::size_t update = 0; update < bytes.size(); ++update) {
    updates.main_event_bytes += bytes[update].second;
    updates.main_event_calls += calls[update].second;
    const std::string& what = bytes[update].first;
    // Only neighbours with the same label share a row. The echoes of the game name and those of
    // the module answer therefore get a row each, since the second prompt lies between them.
    if (updates.main_event.empty() || updates.main_event.back().what != what) {
      updates.main_event.push_back(UpdateCost{what, 0, 0, 0});
    }
    UpdateCost& cost = updates.main_event.back();
    ++cost.updates;
    // A row keeps the dearest update of its kind, while the totals above add up all of them:
    // echoes of 3, 5 and 4 bytes show 5 in the row and add 12 to the total.
    cost.bytes = std::max(cost.bytes, bytes[update].second);
    cost.calls = std::max(cost.calls, calls[update].second);
  }
  updates.unseen_scroll_bytes = UnseenScrollBytes();
  return updates;
}

}  // namespace bench
