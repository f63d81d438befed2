#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "console/pc_keys.hpp"
#include "console/platform_port.hpp"
#include "console/update_prices.hpp"
#include "unit/platform_screen.hpp"
#include "unit/round_prices.hpp"

namespace console_test {

// A platform for the console's tests, at the level of cells: it carries out every update it is
// shown on a PlatformScreen and keeps it, hands out scripted keys and events, and logs each call
// so that tests can check what happened in which order. It prices updates as a terminal does.
class FakePlatformPort : public console::PlatformPort {
 public:
  enum class Call { kOpen, kClose, kShow, kRead, kDiscardInput, kSleep };

  // `reported` is what Size gives, `shown` the size of the screen the updates are carried out on.
  explicit FakePlatformPort(console::ScreenSize reported = {}, console::ScreenSize shown = {})
      : reported_size_(reported),
        prices_(shown.columns),
        screen_(shown.columns, shown.rows, prices_) {}

  // Keys the platform has received: each call is handed over by one ReadKeys, which first runs
  // `happening` (the break key pressed as the keys arrive, say).
  void Press(std::vector<console::PcKey> keys, std::function<void()> happening = {}) {
    Script({console::InputStatus::kKeys, std::move(keys)}, std::move(happening));
  }
  // Keys with the characters of `text` as their codes.
  void Type(std::string_view text, std::function<void()> happening = {}) {
    std::vector<console::PcKey> keys;
    for (const char character : text) {
      keys.push_back(console::PcKey::Char(static_cast<std::uint8_t>(character)));
    }
    Press(std::move(keys), std::move(happening));
  }
  void HangUp() { Script({console::InputStatus::kClosed, {}}); }
  // A ReadKeys that `happening` interrupts, as a signal would.
  void Interrupt(std::function<void()> happening) {
    Script({console::InputStatus::kInterrupted, {}}, std::move(happening));
  }
  // A ReadKeys that reports a stop and continue, during which `happening` ran (another program
  // drawing on the screen, say).
  void Resume(std::function<void()> happening = {}) {
    Script({console::InputStatus::kResumed, {}}, std::move(happening));
  }
  // Runs `happening` during the next Sleep, before it returns.
  void DuringSleep(std::function<void()> happening) { during_sleep_ = std::move(happening); }
  void FailShows() { fail_shows_ = true; }

  std::optional<console::PortFailure> Open() override {
    calls_.push_back(Call::kOpen);
    return std::nullopt;
  }
  void Close() override { calls_.push_back(Call::kClose); }
  console::ScreenSize Size() override { return reported_size_; }

  bool Show(const console::ScreenUpdate& update) override {
    calls_.push_back(Call::kShow);
    if (fail_shows_) {
      return false;
    }
    updates_.push_back(update);
    screen_.Apply(update);
    return true;
  }

  console::KeyInput ReadKeys() override {
    calls_.push_back(Call::kRead);
    if (script_.empty()) {
      ADD_FAILURE() << "the console read more input than the test typed";
      return {console::InputStatus::kClosed, {}};
    }
    Step step = std::move(script_.front());
    script_.pop_front();
    if (step.happening) {
      step.happening();
    }
    return step.input;
  }

  void DiscardInput() override {
    calls_.push_back(Call::kDiscardInput);
    std::erase_if(
        script_, [](const Step& step) { return step.input.status == console::InputStatus::kKeys; });
  }

  void Sleep(std::chrono::milliseconds duration) override {
    calls_.push_back(Call::kSleep);
    sleeps_.push_back(duration);
    if (during_sleep_) {
      std::exchange(during_sleep_, {})();
    }
  }

  const console::UpdatePrices& Prices() const override { return prices_; }

  const PlatformScreen& Screen() const { return screen_; }
  // Another program drew over every cell: the console's updates are not in it.
  void LeaveToOthers() { screen_.LeaveToOthers(); }
  // The updates shown since the last ForgetUpdates.
  const std::vector<console::ScreenUpdate>& Updates() const { return updates_; }
  void ForgetUpdates() { updates_.clear(); }
  const std::vector<Call>& Calls() const { return calls_; }
  std::size_t CountOf(Call call) const {
    return static_cast<std::size_t>(std::count(calls_.begin(), calls_.end(), call));
  }
  const std::vector<std::chrono::milliseconds>& Sleeps() const { return sleeps_; }
  // Scripted input that no ReadKeys has handed over yet.
  std::size_t UnreadInputs() const { return script_.size(); }

 private:
  struct Step {
    console::KeyInput input;
    std::function<void()> happening;
  };

  void Script(console::KeyInput input, std::function<void()> happening = {}) {
    script_.push_back(Step{std::move(input), std::move(happening)});
  }

  console::ScreenSize reported_size_;
  TerminalPrices prices_;
  PlatformScreen screen_;
  std::deque<Step> script_;
  std::function<void()> during_sleep_;
  bool fail_shows_ = false;
  std::vector<console::ScreenUpdate> updates_;
  std::vector<Call> calls_;
  std::vector<std::chrono::milliseconds> sleeps_;
};

}  // namespace console_test
