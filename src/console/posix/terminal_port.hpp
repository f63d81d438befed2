#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "console/platform_port.hpp"

namespace console {

enum class ReadStatus {
  kBytes,        // `bytes` holds at least one byte
  kTimeout,      // the timeout passed with nothing to read
  kInterrupted,  // a signal woke the wait; the caller re-checks its flags
  kClosed,       // the terminal went away (end of file, hang-up or I/O error)
  kResumed,      // as InputStatus::kResumed, which the ANSI port passes on
};

struct ReadResult {
  ReadStatus status = ReadStatus::kTimeout;
  std::string bytes;
};

// The byte stream of a POSIX terminal, under the ANSI platform port. The real one wraps the tty;
// tests use a fake.
class TerminalPort {
 public:
  virtual ~TerminalPort() = default;

  // Takes the terminal over: unechoed, unbuffered keys and the break key watched from now on.
  // Throws std::system_error when that cannot be done; nothing is changed then.
  virtual void Open() = 0;

  // Puts back every mode that Open changed; output already written stays on the screen.
  virtual void Close() = 0;

  // Writes all of `bytes`; false when the terminal is gone.
  virtual bool Write(std::string_view bytes) = 0;

  // Waits for input at most `timeout` (forever when empty) and returns what is there.
  virtual ReadResult Read(std::optional<std::chrono::milliseconds> timeout) = 0;

  // Drops every key the terminal has received and not yet handed over.
  virtual void DiscardInput() = 0;

  // Waits the whole of `duration` from the moment the bytes written have left, leaving typed keys
  // unread.
  virtual void Sleep(std::chrono::milliseconds duration) = 0;

  virtual ScreenSize Size() = 0;
};

}  // namespace console
