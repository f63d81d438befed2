#pragma once

#include <signal.h>

#include <array>

namespace console {

// SIGTERM and SIGHUP are the system's demand that the program end now (SIGHUP also when the
// terminal goes away). Taken over for the whole run, each ends the program from its handler with
// exit code 255 and no text of its own, after putting the terminal's pen and modes back.

inline constexpr std::array kEndingSignals{SIGTERM, SIGHUP};

// Throws std::system_error when a handler cannot be installed; none is installed then.
void TakeOverEndSignals();

// SIGPIPE and SIGXFSZ are ignored for the whole run as well, so that a closed standard output or
// the file size limit comes back as an error of the write concerned instead of ending the program.

// Gives all four signals back to the handlers they had before. Does nothing when not taken.
void GiveBackEndSignals() noexcept;

}  // namespace console
