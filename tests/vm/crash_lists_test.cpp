// What the game may see after a power cut, as the README promises it, and what the next install
// must leave.

#include "vm/crash_lists.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using vm_test::CutInstallsEntry;
using vm_test::ExpectedAfterNextInstall;
using vm_test::FileSystemTraits;
using vm_test::FindListKind;
using vm_test::JudgeState;
using vm_test::ListKind;
using vm_test::MayRefuseNextInstall;
using vm_test::NextInstallsEntry;

// With this trait JudgeState and ExpectedAfterNextInstall accept no old disk bytes, and
// MayRefuseNextInstall is false for whatever state it is given.
constexpr FileSystemTraits kPlain{false};
constexpr FileSystemTraits kOldDiskData{true};

// FindListKind returns null for a name it does not know and the result is dereferenced here, so a
// name must stand in the table of kinds.
const ListKind& Kind(const char* name) { return *FindListKind(name); }

// A list without a mark comes back whole, since substr takes npos as "to the end".
std::string TextOf(const std::string& list) { return list.substr(0, list.find('\x1a')); }

struct StateCase {
  const char* kind;
  FileSystemTraits traits;
  std::string state;  // after the kind's text
  bool after_installed;
  const char* verdict;
};

constexpr const char* kNotTheEntry =
    "bad: the old text followed by bytes that are not the whole entry";

TEST(CrashListsTest, JudgesEachStateByThePromises) {
  const std::string entry = CutInstallsEntry(Kind("ended"));
  // The marked kind has a shorter module directory than the ended one, so its entry needs its own
  // string. It must stay within 100 bytes: the mixed case below subtracts its size from 100,
  // unsigned.
  const std::string short_entry = CutInstallsEntry(Kind("marked"));
  // The leading "\r\n" of an unended list is no part of CutInstallsEntry, so that case adds it
  // itself. An entry whose first byte is still the mark reads as the old text, because the game's
  // view ends at the mark.
  const StateCase cases[] = {
      {"ended", kPlain, "", false, "the old text"},
      {"ended", kPlain, entry, false, "the old text and the whole entry"},
      {"ended", kPlain, entry, true, "the old text and the whole entry"},
      {"ended", kPlain, "", true, "bad: the entry is not whole after \"INSTALLED\""},
      {"ended", kPlain, std::string(1, '\0'), false, "the old text and a zero byte"},
      {"ended", kPlain, "\x1a" + entry.substr(1), false, "the old text"},
      {"ended", kPlain, entry.substr(0, 100), false, kNotTheEntry},
      {"ended", kOldDiskData, "A", false, kNotTheEntry},
      {"unended", kPlain, "\r\n" + entry, false, "the old text and the whole entry"},
      {"unended", kPlain, entry, false, kNotTheEntry},
      {"marked", kPlain, "\x1a" + std::string(100, 'j'), false, "the old text"},
      {"marked", kPlain, short_entry, false, "the old text and the whole entry"},
      // The entry joined before the old tail behind it was cut: a mixed one.
      {"marked", kPlain, short_entry + std::string(100 - short_entry.size(), 'j'), false,
       kNotTheEntry},
      {"leftover", kPlain, "", false, "the old text"},
      {"block", kOldDiskData, "A", false, "the old text and old disk data"},
      {"block", kPlain, "A", false, kNotTheEntry},
      // On FAT: the mark, zero bytes to its sector's end, then the disk's old data.
      {"ended", kOldDiskData,
       "\x1a" + std::string(511 - Kind("ended").list.size() % 512, '\0') + std::string(300, 'A'),
       false, "the old text, and behind its mark bytes that may not show themselves the entry's"},
      {"ended", kPlain,
       "\x1a" + std::string(511 - Kind("ended").list.size() % 512, '\0') + std::string(300, 'A'),
       false, "the old text"},
  };
  for (const StateCase& test : cases) {
    // TextOf drops the kind's own mark and tail, so a case that wants them gives them again.
    const std::string state = TextOf(Kind(test.kind).list) + test.state;
    EXPECT_EQ(JudgeState(Kind(test.kind), test.traits, state, test.after_installed), test.verdict)
        << test.kind << " with " << test.state.size() << " bytes after its text";
  }
  std::string changed = Kind("ended").list;
  // A changed byte inside the old text makes every comparison with its start fail, which leaves
  // the last verdict.
  changed[10] = 'X';
  EXPECT_EQ(JudgeState(Kind("ended"), kPlain, changed, false),
            "bad: the text before the end changed");
}

TEST(CrashListsTest, TheNextInstallKeepsWhatTheGameSawAndAddsItsEntry) {
  const std::string ended = Kind("ended").list;
  const std::string unended = Kind("unended").list;
  const std::string block = Kind("block").list;
  const std::string entry = CutInstallsEntry(Kind("ended"));
  // The zero byte is no text to keep: the next entry takes its place.
  EXPECT_EQ(ExpectedAfterNextInstall(Kind("ended"), kPlain, ended + '\0'),
            ended + NextInstallsEntry());
  EXPECT_EQ(ExpectedAfterNextInstall(Kind("ended"), kPlain, ended + entry),
            ended + entry + NextInstallsEntry());
  // The mark stands where the line end's first byte belongs, so the text still counts as unended
  // and gets a whole "\r\n" before the entry.
  EXPECT_EQ(ExpectedAfterNextInstall(Kind("unended"), kPlain, unended + "\x1a\n"),
            unended + "\r\n" + NextInstallsEntry());
  EXPECT_EQ(ExpectedAfterNextInstall(Kind("marked"), kPlain, Kind("marked").list),
            TextOf(Kind("marked").list) + NextInstallsEntry());
  // The game has already seen the "A" as text, so it stays and gets a line end of its own.
  EXPECT_EQ(ExpectedAfterNextInstall(Kind("block"), kOldDiskData, block + "A"),
            block + "A\r\n" + NextInstallsEntry());
  EXPECT_FALSE(MayRefuseNextInstall(Kind("ended"), kOldDiskData, ended + entry));
  // Bytes behind a mark that nothing may show to be the installer's: 13, the list as it was, may
  // come instead.
  const std::string unproven =
      ended + '\x1a' + std::string(511 - ended.size() % 512, '\0') + std::string(300, 'A');
  // The zeros run to a sector's end: with 100 bytes of text in the last sector, the mark is byte
  // 100 and 411 zeros fill bytes 101 to 511. The old data then starts on a multiple of 512, as the
  // check demands.
  EXPECT_TRUE(MayRefuseNextInstall(Kind("ended"), kOldDiskData, unproven));
  EXPECT_FALSE(MayRefuseNextInstall(Kind("ended"), kPlain, unproven));
  // Neither entry bytes nor zeros follow the mark, so the scan stops right behind it, off a
  // sector's boundary.
  EXPECT_FALSE(MayRefuseNextInstall(Kind("ended"), kOldDiskData, ended + '\x1a' + "AAA"));
  // The mark near its block's end: the entry's start to the block's end, then old data.
  const std::string near_end = Kind("into-block").list;
  const std::string into_block = CutInstallsEntry(Kind("into-block"));
  // With 4000 bytes of text the mark is byte 4000 and 95 bytes of the entry fill 4001 to 4095, so
  // the old data starts at 4096. The entry's first line must be longer than that, as the scan
  // stops at a newline.
  const std::string cut_short =
      near_end + '\x1a' + into_block.substr(1, 4095 - near_end.size()) + std::string(96, 'A');
  EXPECT_TRUE(MayRefuseNextInstall(Kind("into-block"), kOldDiskData, cut_short));
  // Here the scan stops at the end of the entry's program line, inside a sector, so the next
  // install has to go ahead.
  EXPECT_FALSE(MayRefuseNextInstall(Kind("into-block"), kOldDiskData,
                                    near_end + '\x1a' + into_block.substr(1)));
}

}  // namespace
