#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vm_test {

// A list as the game's directory holds it before the install that the power cuts strike.
struct ListKind {
  std::string_view name;
  std::string list;
  std::string cut_module_dir;  // the answer of the install that the power cuts strike
};

// The kinds of list every file system is tried with.
std::span<const ListKind> ListKinds();
const ListKind* FindListKind(std::string_view name);

// The answers of the install that is cut, and of the one that follows each cut.
inline constexpr std::string_view kGameDir = "/tmp/game";
std::string NextInstallsModuleDir();
std::string CutInstallsEntry(const ListKind& kind);
std::string NextInstallsEntry();

// What a file system may show, by the README's promises.
struct FileSystemTraits {
  // Whether a block that the list's new size brought may read as its old data.
  bool shows_old_disk_data = false;
};

// What the game sees in `state`, the list's bytes after a power cut that came before the cut
// install showed "INSTALLED" (`after_installed` false) or after: a name for what it is ("the old
// text" and the like), or, for what the list may never hold, a name starting with "bad: ".
std::string JudgeState(const ListKind& kind, FileSystemTraits traits, std::string_view state,
                       bool after_installed);

// Whether the next install on `state`, judged acceptable by JudgeState, may stop with error 13
// and leave the list as it was, instead of installing: where the bytes behind the text's mark may
// not show themselves to be the installer's.
bool MayRefuseNextInstall(const ListKind& kind, FileSystemTraits traits, std::string_view state);

// What the next install must leave behind `state`, judged acceptable by JudgeState, where it
// installs.
std::string ExpectedAfterNextInstall(const ListKind& kind, FileSystemTraits traits,
                                     std::string_view state);

}  // namespace vm_test
