// The lists of the power-cut test and what each state of one may hold:
//   list_judge kinds                      the kinds of list, one a line
//   list_judge write KIND FILE            writes that kind's list
//   list_judge module cut KIND            the module's directory of the install that is cut
//   list_judge module next                the module's directory of the install after the cut
//   list_judge state KIND TRAITS FILE AFTER   judges the list FILE after a power cut; AFTER is 1
//                                         when the cut came after "INSTALLED"
//   list_judge may-refuse KIND TRAITS STATE   exit code 0 where the next install on STATE may
//                                         stop with 13 and leave it as it was, else 1
//   list_judge next KIND TRAITS STATE FILE    checks FILE, the list after the next install on STATE
// TRAITS: old-disk-data where a block new to the list may show its old data, else plain.
// Prints what it found; exit code 0 when that may be, 1 when not, 2 for bad usage.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "support/file_bytes.hpp"
#include "vm/crash_lists.hpp"

namespace {

using testing_support::ReadBytes;
using vm_test::FileSystemTraits;
using vm_test::ListKind;

const ListKind& KindNamed(const std::string& name) {
  const ListKind* kind = vm_test::FindListKind(name);
  if (kind == nullptr) throw std::runtime_error("no list kind " + name);
  return *kind;
}

FileSystemTraits TraitsNamed(const std::string& name) {
  if (name != "old-disk-data" && name != "plain") throw std::runtime_error("no traits " + name);
  return FileSystemTraits{name == "old-disk-data"};
}

int JudgeStateFile(const std::vector<std::string>& args) {
  if (!std::filesystem::is_regular_file(args[3])) {
    std::cout << "bad: the list is gone\n";
    return 1;
  }
  const std::string verdict = vm_test::JudgeState(KindNamed(args[1]), TraitsNamed(args[2]),
                                                  ReadBytes(args[3]), args[4] == "1");
  std::cout << verdict << '\n';
  return verdict.starts_with("bad: ") ? 1 : 0;
}

int CheckNextInstall(const std::vector<std::string>& args) {
  const std::string expected = vm_test::ExpectedAfterNextInstall(
      KindNamed(args[1]), TraitsNamed(args[2]), ReadBytes(args[3]));
  const std::string got = ReadBytes(args[4]);
  if (got == expected) {
    std::cout << "the next entry seen\n";
    return 0;
  }
  std::cout << "bad: after the next install the list has " << got.size() << " bytes, not the "
            << expected.size() << " expected\n";
  return 1;
}

int CheckRefusalAllowed(const std::vector<std::string>& args) {
  const bool allowed =
      vm_test::MayRefuseNextInstall(KindNamed(args[1]), TraitsNamed(args[2]), ReadBytes(args[3]));
  return allowed ? 0 : 1;
}

int PrintModuleDir(const std::vector<std::string>& args) {
  if (args.size() == 2 && args[1] == "next") {
    std::cout << vm_test::NextInstallsModuleDir() << '\n';
    return 0;
  }
  if (args.size() == 3 && args[1] == "cut") {
    std::cout << KindNamed(args[2]).cut_module_dir << '\n';
    return 0;
  }
  throw std::runtime_error("usage: see the top of list_judge.cpp");
}

int Run(const std::vector<std::string>& args) {
  const std::string command = args.empty() ? "" : args[0];
  if (command == "kinds" && args.size() == 1) {
    for (const ListKind& kind : vm_test::ListKinds()) std::cout << kind.name << '\n';
    return 0;
  }
  if (command == "write" && args.size() == 3) {
    testing_support::WriteBytes(args[2], KindNamed(args[1]).list);
    return 0;
  }
  if (command == "module") return PrintModuleDir(args);
  if (command == "state" && args.size() == 5) return JudgeStateFile(args);
  if (command == "may-refuse" && args.size() == 4) return CheckRefusalAllowed(args);
  if (command == "next" && args.size() == 5) return CheckNextInstall(args);
  throw std::runtime_error("usage: see the top of list_judge.cpp");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::cerr << "list_judge: " << error.what() << '\n';
    return 2;
  }
}
