/*
 * Gathers facts about the machine that the figures depend on. A fact that cannot be found is
 * answered with a placeholder, such as "unknown CPU", "unknown", -1 or an empty string.
 */
#include "machine_facts.hpp"

#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace bench {
namespace {

std::string CpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) != 0) continue;
    const std::size_t colon = line.find(':');
    // Skips the colon and the blank after it: "model name : X" gives "X".
    if (colon != std::string::npos) return line.substr(colon + 2);
  }
  return "unknown CPU";
}

}  // namespace

std::string DescribeMachine() {
  utsname system{};
  uname(&system);
  return std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " CPUs (nproc), " + CpuModel() + ", " +
         system.sysname + " " + system.release;
}

std::string DescribeFileSystem(const std::string& path) {
  struct statfs status {};
  if (statfs(path.c_str(), &status) != 0) return "unknown";
  // The cast keeps a number with its top bit set, such as 0x9123683E, from failing to match where
  // f_type is a signed 32-bit type.
  switch (static_cast<unsigned long>(status.f_type)) {
    case 0xEF53:
      return "ext4";
    case 0x01021994:
      return "tmpfs";
    case 0x9123683E:
      return "btrfs";
    case 0x58465342:
      return "xfs";
    case 0x794C7630:
      return "overlayfs";
    default:
      return "file system type " + std::to_string(status.f_type);
  }
}

long MeasureBareForkRss() {
  const pid_t child = fork();
  // _exit skips the exit handlers and the stdio buffers inherited from the parent, which would
  // otherwise be run and flushed twice.
  if (child == 0) _exit(0);
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this one child, not a peak over all children so far.
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
  return usage.ru_maxrss;
}

std::string FindTool(const std::string& name) {
  for (const std::string directory : {"/usr/bin/", "/bin/"}) {
    if (access((directory + name).c_str(), X_OK) == 0) return directory + name;
  }
  return "";
}

}  // namespace bench
