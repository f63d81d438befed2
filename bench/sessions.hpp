#pragma once

#include <string>
#include <vector>

namespace bench {

// One start of a menu program: first frame, a few keys that are no choice, then q.
struct MenuRun {
  double first_bytes = 0;
  double first_ms = 0;        // from fork to the frame's last byte
  double key_bytes = 0;       // the most sent for one of the keys
  double key_ms = 0;          // from a key to the next wait for input, the median of the keys
  double key_cpu_us = 0;      // time on a processor for a key, the median of the keys
  double max_rss_kib = 0;     // ru_maxrss from wait4
  double high_water_kib = 0;  // VmHWM just before q: the program's own pages, none from the fork
  bool colours_right = false;
  std::string first_frame;  // the bytes on the wire
  std::string key_output;
};

// One start of the installer through its line editor, the configuration and one install.
struct InstallRun {
  double echo_bytes[2] = {0, 0};  // the first and the second key typed at the first prompt
  double echo_ms[2] = {0, 0};
  double install_ms = 0;       // from the I key to the last byte of "INSTALLED"
  double list_bytes_read = 0;  // the kernel's count of bytes read over the step, less the key
};

// One start of a text-dialog tool showing the same four choices.
struct ReferenceRun {
  double first_bytes = 0;
  double first_ms = 0;
  double max_rss_kib = 0;
};

MenuRun RunMenuSession(const std::vector<std::string>& argv, const std::string& directory);

// `directory` holds the list at `list_path`; the installer starts there and configures both
// directories as empty answers, so the install uses the list in its working directory.
InstallRun RunInstallSession(const std::vector<std::string>& argv, const std::string& directory,
                             const std::string& list_path);

ReferenceRun RunReferenceSession(const std::vector<std::string>& argv,
                                 const std::string& directory);

// Runs one install under strace, tracing only the list, and sums what its reads returned.
double CountListReadsByTrace(const std::string& strace, const std::string& installer,
                             const std::string& directory, const std::string& list_path);

}  // namespace bench
