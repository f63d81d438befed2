#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/dos/capture_image.hpp"
#include "e2e/dos/glyph_atlas.hpp"
#include "support/child_process.hpp"

namespace testing_support {

// What a DOSBox run is given: the machine it emulates ("svga_s3", "hercules", ...) and the
// commands of the batch file it runs, whose last command's exit code the batch file keeps, then
// the commands run after that; and a host directory that DOS sees as drive D:, where one is named
// (else one of the session's own).
struct DosBoxSetup {
  std::string machine = "svga_s3";
  std::vector<std::string> commands;
  std::vector<std::string> afterwards;
  std::filesystem::path drive_d = {};
};

// One DOSBox, started and stopped by its process id, on an X display: its drive C: is a fresh
// directory of its own holding INSTALL.EXE, the test's DOS programs and whatever the test puts
// there before `Start`, its drive D: the setup's, or another of its own, empty until the test fills
// it, and it runs C:\RUN.BAT, made from the setup. The batch file waits for ever after its
// commands, so that the screen stays as they left it; DOSBox has no sound, and its captures go to a
// directory of its own.
class DosBoxSession {
 public:
  explicit DosBoxSession(DosBoxSetup setup);
  ~DosBoxSession();
  DosBoxSession(const DosBoxSession&) = delete;
  DosBoxSession& operator=(const DosBoxSession&) = delete;

  // The host's directory that DOS sees as C:\; empty when no directory could be made.
  const std::filesystem::path& DriveC() const { return drive_c_; }
  const std::filesystem::path& DriveD() const { return drive_d_; }

  // Starts DOSBox on `display`; false, with the reason in Failure(), when its window did not show.
  bool Start(const std::string& display);
  const std::string& Failure() const { return failure_; }

  // One capture of the screen as DOSBox shows it (Ctrl+F5), sent again until the file comes.
  std::optional<CaptureImage> Capture();

  // The screen read against `atlas`, with the cursor: captures are taken until two of them differ
  // in one cell only, the blinking cursor's; the cursor is (0, 0) when no such pair came in time.
  std::optional<DosScreen> Screen(const GlyphAtlas& atlas);

  // Waits until `shows` holds for the screen or the time is up; true when it held.
  bool WaitFor(const GlyphAtlas& atlas, const std::function<bool(const DosScreen&)>& shows,
               std::chrono::milliseconds timeout);

  // One key chord or keysym as xdotool names them ("ctrl+Pause", "Return", "q"), as X key events.
  bool Press(const std::string& keys);

  // Text typed key by key.
  bool Type(const std::string& text);

  // The exit code of the batch file's last command once the commands afterwards have ended
  // within `timeout`.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

 private:
  void WriteBatchFile() const;
  void WriteConfiguration() const;
  bool FocusWindow();
  bool RunXdotool(std::vector<std::string> arguments, std::chrono::milliseconds timeout) const;
  std::optional<std::filesystem::path> WaitForCaptureFile();

  DosBoxSetup setup_;
  std::filesystem::path directory_;
  std::filesystem::path drive_c_;
  std::filesystem::path drive_d_;
  std::filesystem::path captures_;
  std::string display_;
  std::unique_ptr<ChildProcess> dosbox_;
  std::string failure_;
};

}  // namespace testing_support
