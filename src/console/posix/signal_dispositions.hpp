#pragma once

#include <signal.h>

#include <array>
#include <cstddef>
#include <initializer_list>

namespace console {

// The one owner of signal dispositions: it gives signals an action, keeps what they had before,
// and gives that back, the last taken first. It holds its own storage, so a signal handler may
// give back with it.
class SignalDispositions {
 public:
  SignalDispositions() = default;
  SignalDispositions(const SignalDispositions&) = delete;
  SignalDispositions& operator=(const SignalDispositions&) = delete;

  // Gives each signal `action`. When one cannot be taken, those this call took are given back
  // and std::system_error is thrown.
  void Take(std::initializer_list<int> signals, const struct sigaction& action);
  void Take(int first, int last, const struct sigaction& action);  // first to last, both included

  // As Take, first to last, passing over the signals the system refuses as invalid: those that
  // a debugger or a tracer keeps for itself, which the program could never receive anyway.
  void TakeCatchable(int first, int last, const struct sigaction& action);

  // Gives every signal taken its former disposition. Async-signal-safe; idempotent.
  void GiveBack() noexcept;

  // Gives `signal` alone its former disposition, if it was taken. Async-signal-safe.
  void GiveBack(int signal) noexcept;

 private:
  // With `skip_invalid`, a signal refused as invalid is passed over.
  void TakeOne(int signal, const struct sigaction& action, std::size_t first_of_call,
               bool skip_invalid = false);
  void GiveBackFrom(std::size_t first) noexcept;

  static constexpr std::size_t kCapacity = 64;
  std::array<int, kCapacity> signals_{};
  std::array<struct sigaction, kCapacity> former_{};
  std::size_t count_ = 0;
};

}  // namespace console
