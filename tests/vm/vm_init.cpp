// The first process of the power-cut test's virtual machine, from its initial RAM disk: loads
// the modules named in /modules (one path a line, in their order) that reach the shared
// folders, enters the Debian root shared as "root" (read-only, with its own /dev (pseudo-terminals
// and /dev/fd among it), /proc, /sys, and a /tmp in memory that holds the folder "job" read-only at
// /tmp/job and the folder "out" at /tmp/out), runs the command the kernel passes it after "--", and
// powers the machine off. A step that fails is named on the console, and the machine is powered off
// all the same.

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/reboot.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

void Check(bool done, const std::string& what) {
  if (!done) throw std::runtime_error(what + ": " + std::strerror(errno));
}

void LoadModules() {
  std::ifstream list("/modules");
  for (std::string path; std::getline(list, path);) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    Check(fd >= 0, "opening " + path);
    const long loaded = syscall(SYS_finit_module, fd, "", 0);
    Check(loaded == 0 || errno == EEXIST, "loading " + path);
    close(fd);
  }
}

void Mount(const char* source, const std::string& target, const char* type, unsigned long flags,
           const char* options) {
  mkdir(target.c_str(), 0755);
  Check(mount(source, target.c_str(), type, flags, options) == 0, "mounting " + target);
}

void EnterRoot() {
  Mount("root", "/root", "9p", MS_RDONLY, "trans=virtio,version=9p2000.L,cache=loose,msize=512000");
  Mount("dev", "/root/dev", "devtmpfs", 0, nullptr);
  Mount("devpts", "/root/dev/pts", "devpts", 0, "ptmxmode=0666");
  Check(symlink("/proc/self/fd", "/root/dev/fd") == 0 || errno == EEXIST, "linking /dev/fd");
  Mount("proc", "/root/proc", "proc", 0, nullptr);
  Mount("sys", "/root/sys", "sysfs", 0, nullptr);
  Mount("tmp", "/root/tmp", "tmpfs", 0, "mode=1777");
  Mount("run", "/root/run", "tmpfs", 0, "mode=755");
  Mount("job", "/root/tmp/job", "9p", MS_RDONLY,
        "trans=virtio,version=9p2000.L,cache=loose,msize=512000");
  Mount("out", "/root/tmp/out", "9p", 0, "trans=virtio,version=9p2000.L,msize=512000");
  Check(chroot("/root") == 0 && chdir("/") == 0, "entering the root");
}

// The job is the machine's only other process tree; every orphan comes back here to be reaped.
int RunJob(char** command) {
  const pid_t job = fork();
  Check(job >= 0, "starting the job");
  if (job == 0) {
    setsid();
    const char* environment[] = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "HOME=/root", "TERM=linux",
                                 nullptr};
    execve(command[0], command, const_cast<char**>(environment));
    std::cerr << "vm_init: cannot run " << command[0] << ": " << std::strerror(errno) << '\n';
    _exit(127);
  }
  for (;;) {
    int status = 0;
    const pid_t ended = wait(&status);
    if (ended == job) return status;
    if (ended < 0 && errno != EINTR) return -1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc < 2) throw std::runtime_error("no job on the kernel's command line");
    LoadModules();
    EnterRoot();
    const int status = RunJob(argv + 1);
    std::cerr << "vm_init: the job ended with status " << status << '\n';
  } catch (const std::exception& error) {
    std::cerr << "vm_init: " << error.what() << '\n';
  }
  sync();
  reboot(RB_POWER_OFF);
  return 1;
}
