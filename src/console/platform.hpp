#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/break_flag.hpp"
#include "console/platform_port.hpp"

namespace console {

// What the start sequence and the program's ends need of the operating system, each platform
// carrying it in its own folder. One owner for each process-wide setting it touches:
//
// | Setting           | POSIX (console/posix/)            | Windows (console/windows/)        |
// |-------------------|-----------------------------------|-----------------------------------|
// | demands that the  | end_signals: SIGTERM, SIGHUP end  | control_handler (set by           |
// | program end       | with 255; SIGPIPE, SIGXFSZ        | platform.cpp): close, logoff,     |
// |                   | ignored                           | shutdown                          |
// | the device        | none: the call fails              | platform.cpp: SetErrorMode        |
// | question          |                                   |                                   |
// | the break key     | tty_port: SIGINT, the interrupt   | break_watch: the flag and the     |
// |                   | key moved to Ctrl-\; waking_byte: | wake event, set by                |
// |                   | its pipe                          | control_handler (Ctrl-Break,      |
// |                   |                                   | Ctrl-C) and console_port          |
// |                   |                                   | (Ctrl-Break's key record)         |
// | the display's     | terminal_guard keeps the saved    | console_modes: the input and      |
// | modes             | and the raw termios; tty_port     | output modes, saved and set       |
// |                   | sets them                         |                                   |
// | modes back on a   | terminal_guard: the fatal         | console_modes: the unhandled      |
// | crash             | signals, std::terminate           | exception filter, std::terminate  |
// | stop and continue | job_control: SIGTSTP, SIGCONT,    | none; a new window size is an     |
// |                   | SIGWINCH                          | input event (console_port)        |
// | ends held off     | end_hold.cpp: SIGTERM, SIGHUP,    | end_hold.cpp: the lock that the   |
// | (EndHold)         | SIGINT blocked                    | control handler's EndBar takes    |
// | standard output   | platform.cpp: SIGPIPE blocked for | none                              |
// |                   | WriteStandardStream               |                                   |
//
// On DOS (console/dos/) every interrupt vector taken is recorded by runtime/dos/interrupt_vectors,
// and _Exit puts them all back on every way out, after the drives and directories
// (runtime/dos/current_directories):
//
// | Setting                      | DOS                                                        |
// |------------------------------|------------------------------------------------------------|
// | demands that the program end | handlers.asm, INT 23h: DOS's Ctrl-C ends with 255          |
// | the device question          | runtime/dos/dos_questions.asm, INT 24h: answered "fail",   |
// |                              | the code kept for CallDos                                  |
// | the break key                | handlers.asm, INT 1Bh: the flag's byte set (bios_port),    |
// |                              | the BIOS's break bit cleared                               |
// | the display's modes          | none changed; a graphics mode is switched to text once     |
// | ends held off (EndHold)      | end_hold.cpp: a count that the INT 23h handler reads       |

// Takes over, for the whole run, the system's demands that the program end now: each ends the
// program with exit code 255 and no text, after putting the display's pen and modes back. Throws
// std::system_error when that cannot be done; nothing is taken then.
void TakeOverEndDemands();

// Gives back what TakeOverEndDemands took. Async-signal-safe; does nothing when not taken.
void GiveBackEndDemands() noexcept;

// Takes over, for the whole run, the system's question to the user about a failing device: it is
// never shown, and the call that met the failure fails. Nothing to take where there is none.
void TakeOverDeviceQuestion() noexcept;

// Gives back what TakeOverDeviceQuestion took. Async-signal-safe; does nothing when not taken.
void GiveBackDeviceQuestion() noexcept;

struct PortOpening {
  enum class Failure {
    kOpened,
    kNoTerminal,  // the program was started without a terminal or console of its own
    kResources,   // the system lacks a resource the port needs (open files, memory)
  };
  std::unique_ptr<PlatformPort> port;  // empty on failure
  Failure failure = Failure::kOpened;
  std::string reason;  // the failed call and the system's words for it
};

// The port on the terminal or console the program was started in, whatever its standard input and
// output are; `break_flag` is set by the break key from the moment the port is open.
PortOpening CreatePlatformPort(BreakFlag& break_flag);

// Puts the pen that later output on the display takes (its colours) back to the display's own,
// changing no cell: the program's last output on every way out, after the report line, so that
// whatever runs next writes in its own colours. Async-signal-safe.
void PutBackPen() noexcept;

enum class StandardStream { kOutput, kError };

// Writes all of `text` to the process's standard output or error, outside the console. A stream
// that nobody reads any more loses the text; it never ends the program.
void WriteStandardStream(StandardStream stream, std::string_view text) noexcept;

}  // namespace console
