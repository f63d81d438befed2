#include "e2e/windows/window/window_wine.hpp"

#include <chrono>
#include <system_error>
#include <utility>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// A server that cannot start (another one runs for the prefix) ends at once.
constexpr auto kServerStart = std::chrono::milliseconds(500);
constexpr auto kPrefixMade = std::chrono::seconds(120);
constexpr auto kServerEnd = std::chrono::seconds(10);

}  // namespace

WindowWine::WindowWine(fs::path prefix, const fs::path& game_drive, std::string display)
    : prefix_(std::move(prefix)), display_(std::move(display)) {
  Start(game_drive);
}

// The server is asked to end every program of its own first (wineserver -k speaks to the server
// of this prefix only), then it is waited for by its id, and killed if it does not end.
WindowWine::~WindowWine() {
  if (!server_) return;
  RunToEnd({QUIMBREL_WINESERVER, "-k"}, ChildProcess::Options{Environment()}, kServerEnd);
  if (!server_->WaitForEnd(kServerEnd)) server_->Stop(kServerEnd);
}

std::vector<std::string> WindowWine::Environment() const {
  return {"WINEPREFIX=" + prefix_.string(), "WINEDEBUG=-all", "DISPLAY=" + display_};
}

// Wine makes a prefix only where there is none yet, under a server that it starts and ends itself
// (wineserver -w waits for that end). Wine takes the list of drives when its server starts, so the
// links come before the test's own server.
void WindowWine::Start(const fs::path& game_drive) {
  if (!fs::exists(prefix_ / "system.reg")) {
    std::error_code ignored;
    fs::remove_all(prefix_, ignored);
    const ChildProcess::Options options{Environment()};
    if (!RunToEnd({QUIMBREL_WINE64, "wineboot", "--init"}, options, kPrefixMade) ||
        !RunToEnd({QUIMBREL_WINESERVER, "-w"}, options, kPrefixMade)) {
      failure_ = "wineboot --init could not make " + prefix_.string();
      return;
    }
  }
  LinkDrives(game_drive);
  server_ =
      std::make_unique<ChildProcess>(std::vector<std::string>{QUIMBREL_WINESERVER, "-f", "-p"},
                                     ChildProcess::Options{Environment()});
  if (server_->WaitForEnd(kServerStart)) {
    server_.reset();
    failure_ = "no wine server of its own for " + prefix_.string() + " (is another one running?)";
  }
}

void WindowWine::LinkDrives(const fs::path& game_drive) const {
  const fs::path devices = prefix_ / "dosdevices";
  std::error_code ignored;
  fs::remove(devices / "g:", ignored);
  fs::create_directory_symlink(game_drive, devices / "g:", ignored);
}

}  // namespace testing_support
