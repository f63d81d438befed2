/*
 * Drives a TtyPort on a pseudo-terminal: the port works on the slave side while the test types,
 * reads the screen and hangs up on the master side. Terminal modes saved before the port opens are
 * the measure for whether it has restored them. Interrupts come from raise or from a one-shot
 * timer that fires while the port waits. Stopping would freeze the test itself, so those tests run
 * the port in a forked child that reports each step through a pipe.
 */
#include "console/posix/tty_port.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

#include "console/break_flag.hpp"
#include "support/terminal_modes.hpp"

namespace console {
namespace {

using std::chrono::milliseconds;
using testing_support::SameModes;
using Clock = std::chrono::steady_clock;

// A pseudo-terminal whose slave side the port under test drives.
class TtyPortTest : public ::testing::Test {
 protected:
  // 100 by 30 differs from the 80 by 25 the port falls back to, so a size that was really read can
  // be told from the fallback.
  void SetUp() override {
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 30;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
  }
  void TearDown() override {
    if (master_ >= 0) close(master_);
    close(slave_);
  }

  termios Modes() const {
    termios modes{};
    EXPECT_EQ(tcgetattr(slave_, &modes), 0);
    return modes;
  }
  void Type(std::string_view bytes) const {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // One read blocks until something is on the screen and may return only a part of it, so a caller
  // that wants a known number of bytes must loop. After a failed read the result is empty.
  std::string ReadScreen() const {
    std::array<char, 256> buffer{};
    const ssize_t got = read(master_, buffer.data(), buffer.size());
    return got > 0 ? std::string(buffer.data(), static_cast<std::size_t>(got)) : std::string();
  }
  // Closing the only master descriptor is what the slave side sees as a hang-up. Setting -1 keeps
  // TearDown from closing the same number a second time.
  void HangUp() {
    close(master_);
    master_ = -1;
  }

  int master_ = -1;
  int slave_ = -1;
  termios before_{};
  BreakFlag flag_;
};

// Sends SIGINT to this process after `delay`, as another program or the break key would.
class InterruptTimer {
 public:
  explicit InterruptTimer(milliseconds delay) {
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGINT;
    EXPECT_EQ(timer_create(CLOCK_MONOTONIC, &event, &timer_), 0);
    itimerspec when{};
    // The delay must stay below one second, as the nanosecond field has to be under 1,000,000,000;
    // 20 ms gives 20,000,000. The repeat interval stays zero, so the timer fires once.
    when.it_value.tv_nsec = static_cast<long>(delay.count()) * 1'000'000L;
    EXPECT_EQ(timer_settime(timer_, 0, &when, nullptr), 0);
  }
  // The tests declare the timer after the port, so it is deleted first and cannot send a SIGINT
  // once the port has given that signal back.
  ~InterruptTimer() { timer_delete(timer_); }
  InterruptTimer(const InterruptTimer&) = delete;
  InterruptTimer& operator=(const InterruptTimer&) = delete;

 private:
  timer_t timer_{};
};

TEST_F(TtyPortTest, OpenMakesKeysRawWithTheBreakKeyOnCtrlBackslash) {
  TtyPort port(slave_, slave_, flag_);
  port.Open();
  const termios raw = Modes();
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | IEXTEN), 0u);
  // ISIG stays on so that the terminal driver still turns the break key into SIGINT. NOFLSH keeps
  // that signal from throwing away keys that are already queued.
  EXPECT_EQ(raw.c_lflag & (ISIG | NOFLSH), ISIG | NOFLSH);
  EXPECT_EQ(raw.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | INPCK), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(raw.c_cc[VINTR], 0x1C);
  // With the quit and suspend characters disabled, those keys raise no signal although ISIG is on.
  EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
}

TEST_F(TtyPortTest, CloseRestoresEveryModeAndIsIdempotent) {
  TtyPort port(slave_, slave_, flag_);
  port.Open();
  port.Close();
  EXPECT_TRUE(SameModes(Modes(), before_));
  port.Close();
  EXPECT_TRUE(SameModes(Modes(), before_));
}

TEST_F(TtyPortTest, ControlKeysArriveAsCharacters) {
  TtyPort port(slave_, slave_, flag_);
  port.Open();
  // In ordinary modes these would interrupt, suspend, stop and start output, quote the next key,
  // discard output, become a line feed and erase. The break key's own 0x1C is left out because it
  // raises SIGINT instead of arriving.
  const std::string keys = "\x03\x1a\x13\x11\x16\x0f\r\x7f";
  Type(keys);
  std::string got;
  // A read may deliver only some of the keys, so they are gathered until all eight are there. A
  // lost key ends in a timeout after a second and fails the status check.
  while (got.size() < keys.size()) {
    const ReadResult result = port.Read(milliseconds(1000));
    ASSERT_EQ(result.status, ReadStatus::kBytes);
    got += result.bytes;
  }
  EXPECT_EQ(got, keys);
  EXPECT_FALSE(flag_.IsSet());
}

TEST_F(TtyPortTest, ReadTimesOutAfterItsTimeout) {
  TtyPort port(slave_, slave_, flag_);
  port.Open();
  const auto start = Clock::now();
  EXPECT_EQ(port.Read(milliseconds(60)).status, ReadStatus::kTimeout);
  EXPECT_GE(Clock::now() - start, milliseconds(60));
}

TEST_F(TtyPortTest, InterruptSetsTheBreakFlagAndWakesAWaitingRead) {
  TtyPort port(slave_, slave_, flag_);
  port.Open();
  const InterruptTimer interrupt(milliseconds(20));
  // Without a timeout nothing but the interrupt can end this wait, so a missed wake-up would hang
  // here.
  EXPECT_EQ(port.Read(std::nullopt).status, ReadStatus::kInterrupted);
  EXPECT_TRUE(flag_.IsSet());
}

TEST_F(TtyPortTest, InterruptJustBeforeTheWaitStillWakesIt) {
  TtyPort port(slave_, slave_, flag_);
  port.Open();
  // `raise` returns after the handler has run, so the flag can be checked at once. The signal is
  // over before Read starts to wait, so the port has to remember the wake-up until then.
  ASSERT_EQ(raise(SIGINT), 0);
  EXPECT_TRUE(flag_.IsSet());
  EXPECT_EQ(port.Read(std::nullopt).status, ReadStatus::kInterrupted);
  EXPECT_EQ(port.Read(milliseconds(0)).status, ReadStatus::kTimeout);  // woken once, not forever
}

// A continue after the close must not make the keys raw again.
TEST_F(TtyPortTest, CloseGivesItsSignalsBack) {
  constexpr std::array<int, 3> kTaken{SIGINT, SIGTSTP, SIGCONT};
  struct sigaction ignore {};
  // Ignoring the signals first gives them a disposition that is not the default. A port that
  // merely reset them to SIG_DFL would be caught.
  ignore.sa_handler = SIG_IGN;
  std::array<struct sigaction, kTaken.size()> former{};
  for (std::size_t i = 0; i < kTaken.size(); ++i) {
    ASSERT_EQ(sigaction(kTaken[i], &ignore, &former[i]), 0);
  }
  {
    TtyPort port(slave_, slave_, flag_);
    port.Open();
    port.Close();
  }
  for (std::size_t i = 0; i < kTaken.size(); ++i) {
    struct sigaction now {};
    // One call does both jobs: it stores what the port left in `now` and puts back what was there
    // before the test.
    ASSERT_EQ(sigaction(kTaken[i], &former[i], &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN) << "signal " << kTaken[i];
  }
}

TEST_F(TtyPortTest, HangUpEndsReadsAndWrites) {
  TtyPort port(slave_, slave_, flag_);
  port.Open();
  HangUp();
  const auto start = Clock::now();
  EXPECT_EQ(port.Read(std::nullopt).status, ReadStatus::kClosed);
  EXPECT_EQ(port.Read(milliseconds(1000)).status, ReadStatus::kClosed);
  // The bound is below the second read's timeout of 1000 ms, so that read must have noticed the
  // hang-up and not waited its time out.
  EXPECT_LT(Clock::now() - start, milliseconds(500));
  EXPECT_FALSE(port.Write("x"));
}

TEST_F(TtyPortTest, WriteSendsEveryByteUnchanged) {
  TtyPort port(slave_, slave_, flag_);
  port.Open();
  ASSERT_TRUE(port.Write("ab\ncd"));
  std::string screen;
  while (screen.size() < 5) screen += ReadScreen();
  EXPECT_EQ(screen, "ab\ncd");  // no output processing: the line feed stays alone
}

TEST_F(TtyPortTest, DiscardInputDropsTypedKeys) {
  TtyPort port(slave_, slave_, flag_);
  port.Open();
  Type("abc");
  usleep(50'000);  // the terminal queues the keys
  port.DiscardInput();
  EXPECT_EQ(port.Read(milliseconds(50)).status, ReadStatus::kTimeout);
}

TEST_F(TtyPortTest, SleepRunsItsWholeTimeThroughTheBreakKey) {
  TtyPort port(slave_, slave_, flag_);
  port.Open();
  const InterruptTimer interrupt(milliseconds(20));
  const auto start = Clock::now();
  // The interrupt comes after about 20 ms, so the port must go on sleeping for the remaining 80 or
  // so.
  port.Sleep(milliseconds(100));
  EXPECT_GE(Clock::now() - start, milliseconds(100));
  EXPECT_TRUE(flag_.IsSet());
}

TEST_F(TtyPortTest, SizeIsTheTerminalsOrEightyByTwentyFive) {
  // The port is never opened here: the size can be asked for without raw mode. It is also read
  // afresh, since the zero size set below shows up in the next calls.
  TtyPort port(slave_, slave_, flag_);
  EXPECT_EQ(port.Size().columns, 100);
  EXPECT_EQ(port.Size().rows, 30);
  winsize none{};
  ASSERT_EQ(ioctl(slave_, TIOCSWINSZ, &none), 0);
  EXPECT_EQ(port.Size().columns, 80);
  EXPECT_EQ(port.Size().rows, 25);
}

// The port open in a child process, which the test stops and continues from outside as a shell
// would. The child reports the opening ('O') and then each Read's outcome as a letter, until a
// Read gives anything but a wake-up; then it closes the port and ends with 0.
class PortChild {
 public:
  explicit PortChild(int slave) {
    std::array<int, 2> report{};
    if (pipe(report.data()) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    pid_ = fork();
    if (pid_ == 0) {
      close(report[0]);
      Run(slave, report[1]);
    }
    // The parent drops its copy of the write end, so that the child's death shows as end of file
    // on the read end. The child never gets here, because Run does not return.
    close(report[1]);
    report_ = report[0];
  }
  ~PortChild() {
    // SIGKILL ends even a stopped child, and waitpid then collects it. Once `ended_` is set the
    // child has been collected and its number may belong to another process, so it must not be
    // signalled.
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(report_);
  }
  PortChild(const PortChild&) = delete;
  PortChild& operator=(const PortChild&) = delete;

  pid_t pid() const { return pid_; }

  // The next letter, or '-' when none comes within a few seconds.
  char NextReport() const {
    pollfd entry{report_, POLLIN, 0};
    char letter = '-';
    // When the child has died, poll still reports the pipe as ready, but read returns 0 bytes;
    // that too gives '-'.
    if (poll(&entry, 1, 5000) == 1 && read(report_, &letter, 1) != 1) letter = '-';
    return letter;
  }

  // False when it neither stops nor ends within a few seconds, or ends.
  bool WaitUntilStopped() {
    // WUNTRACED makes waitpid report a stop as well as an end.
    const std::optional<int> status = WaitForChange(WUNTRACED);
    return status && WIFSTOPPED(*status);
  }

  // The exit code, or -1 when it does not end within a few seconds.
  int WaitForExit() {
    const std::optional<int> status = WaitForChange(0);
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  }

 private:
  static char LetterOf(ReadStatus status) {
    switch (status) {
      case ReadStatus::kBytes:
        return 'B';
      case ReadStatus::kTimeout:
        return 'T';
      case ReadStatus::kInterrupted:
        return 'I';
      case ReadStatus::kClosed:
        return 'C';
      case ReadStatus::kResumed:
        return 'R';
    }
    return '?';
  }

  // Asks every 10 ms without blocking, as waitpid with WNOHANG returns 0 while nothing has
  // changed, and gives up after 5 seconds. A child that hangs thus fails its test instead of
  // blocking the whole run.
  std::optional<int> WaitForChange(int options) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (waitpid(pid_, &status, options | WNOHANG) == 0) {
      if (Clock::now() > deadline) return std::nullopt;
      usleep(10'000);
    }
    // A stop leaves this false, so the destructor still kills a child that was never continued.
    ended_ = WIFEXITED(status) || WIFSIGNALED(status);
    return status;
  }

  // Every path ends in `_exit`, so the forked copy never runs the rest of the tests or the
  // parent's destructors. Exit code 2 stands for a failed opening, in which case no 'O' is sent.
  [[noreturn]] static void Run(int slave, int report) {
    BreakFlag flag;
    TtyPort port(slave, slave, flag);
    try {
      port.Open();
    } catch (const std::system_error&) {
      _exit(2);
    }
    (void)!write(report, "O", 1);
    for (;;) {
      const char letter = LetterOf(port.Read(std::nullopt).status);
      (void)!write(report, &letter, 1);
      // A resume or an interrupt keeps the loop waiting; bytes, a timeout or a closed terminal end
      // it.
      if (letter != 'R' && letter != 'I') break;
    }
    port.Close();
    _exit(0);
  }

  pid_t pid_ = -1;
  int report_ = -1;
  bool ended_ = false;
};

struct StopCase {
  const char* name;
  int signal_number;
  bool gives_modes_back;  // SIGSTOP cannot be caught, so the terminal stays raw
};

void PrintTo(const StopCase& stop, std::ostream* out) { *out << stop.name; }

class TtyPortStopTest : public TtyPortTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(TtyPortStopTest, ContinueTakesRawModeAgainAndWakesTheWaitingRead) {
  PortChild child(slave_);
  ASSERT_EQ(child.NextReport(), 'O');
  const termios raw = Modes();
  ASSERT_FALSE(SameModes(raw, before_));

  ASSERT_EQ(kill(child.pid(), GetParam().signal_number), 0);
  ASSERT_TRUE(child.WaitUntilStopped());
  // A catchable stop lets the port restore the modes before the process stops. SIGSTOP runs no
  // handler, so the raw modes are still there.
  EXPECT_TRUE(SameModes(Modes(), GetParam().gives_modes_back ? before_ : raw));
  // Meanwhile a shell uses the terminal in its own modes.
  ASSERT_EQ(tcsetattr(slave_, TCSANOW, &before_), 0);
  // Since the modes were just set back to the former ones, raw modes after this signal prove that
  // the port took them again, for SIGSTOP too.
  ASSERT_EQ(kill(child.pid(), SIGCONT), 0);

  EXPECT_EQ(child.NextReport(), 'R');
  EXPECT_TRUE(SameModes(Modes(), raw));
  // The key ends the child's loop with 'B'. It then closes the port and exits with 0, which leaves
  // the former modes once more.
  Type("k");
  EXPECT_EQ(child.NextReport(), 'B');
  EXPECT_EQ(child.WaitForExit(), 0);
  EXPECT_TRUE(SameModes(Modes(), before_));
}

INSTANTIATE_TEST_SUITE_P(Signals, TtyPortStopTest,
                         ::testing::Values(StopCase{"TerminalStop", SIGTSTP, true},
                                           StopCase{"UncatchableStop", SIGSTOP, false}),
                         [](const ::testing::TestParamInfo<StopCase>& stop) {
                           return std::string(stop.param.name);
                         });

TEST(TtyPortOnPipe, OpenRefusesWhatIsNoTerminal) {
  std::array<int, 2> pipe_fds{};
  ASSERT_EQ(pipe(pipe_fds.data()), 0);
  BreakFlag flag;
  TtyPort port(pipe_fds[0], pipe_fds[1], flag);
  EXPECT_THROW(port.Open(), std::system_error);
  // A failed Open must not leave the port's own SIGINT handler installed.
  struct sigaction now {};
  ASSERT_EQ(sigaction(SIGINT, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
  close(pipe_fds[0]);
  close(pipe_fds[1]);
}

}  // namespace
}  // namespace console
