/*
 * Installs one action for several signals and stacks the disposition each had before, so that
 * giving back pops them newest first. A failed call undoes just its own signals, then throws;
 * those of earlier calls stay taken.
 */
#include "console/posix/signal_dispositions.hpp"

#include <cerrno>
#include <system_error>

namespace console {

void SignalDispositions::Take(std::initializer_list<int> signals, const struct sigaction& action) {
  const std::size_t first_of_call = count_;
  for (const int signal : signals) {
    TakeOne(signal, action, first_of_call);
  }
}

void SignalDispositions::Take(int first, int last, const struct sigaction& action) {
  const std::size_t first_of_call = count_;
  for (int signal = first; signal <= last; ++signal) {
    TakeOne(signal, action, first_of_call);
  }
}

void SignalDispositions::TakeCatchable(int first, int last, const struct sigaction& action) {
  const std::size_t first_of_call = count_;
  for (int signal = first; signal <= last; ++signal) {
    TakeOne(signal, action, first_of_call, true);
  }
}

void SignalDispositions::TakeOne(int signal, const struct sigaction& action,
                                 std::size_t first_of_call, bool skip_invalid) {
  // A full table fails before sigaction runs, so no disposition is replaced without room to keep
  // the former one.
  int error = count_ < kCapacity ? 0 : ENOSPC;
  if (error == 0 && sigaction(signal, &action, &former_[count_]) != 0) {
    error = errno;
  }
  // EINVAL is how sigaction refuses SIGKILL and SIGSTOP; a skipped signal uses no entry.
  if (error == EINVAL && skip_invalid) {
    return;
  }
  if (error != 0) {
    GiveBackFrom(first_of_call);
    throw std::system_error(error, std::generic_category(), "sigaction");
  }
  signals_[count_++] = signal;
}

void SignalDispositions::GiveBack() noexcept { GiveBackFrom(0); }

void SignalDispositions::GiveBack(int signal) noexcept {
  // Searches from the newest entry, which stays recorded: a later full GiveBack sets it again.
  for (std::size_t i = count_; i > 0; --i) {
    if (signals_[i - 1] == signal) {
      sigaction(signal, &former_[i - 1], nullptr);
      return;
    }
  }
}

void SignalDispositions::GiveBackFrom(std::size_t first) noexcept {
  // Newest first, so a signal taken twice ends with its oldest disposition.
  while (count_ > first) {
    --count_;
    sigaction(signals_[count_], &former_[count_], nullptr);
  }
}

}  // namespace console
