// The append's bytes for every kind of list end, on real files of the platform's own file system:
// where the text ends (marks, a leftover of an interrupted install, what a power failure leaves),
// the line end a text without one gets, and the lists refused for a mark before the text's end.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "installer/installer_state.hpp"
#include "installer/list_file.hpp"
#include "installer/module_list.hpp"
#include "support/file_bytes.hpp"

namespace installer {
namespace {

namespace fs = std::filesystem;
using testing_support::EndedText;
using testing_support::ExpectedEntry;
using testing_support::kOldList;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

constexpr std::string_view kHostDir = "C:\\VURN";

struct ContentCase {
  const char* name;
  std::string old_bytes;
  // What stands before the entry afterwards; none where a mark stands before the text's end, so
  // that the list is refused and left as it was.
  std::optional<std::string> kept_text;
};
// A fresh directory for the list, named by the moment.
class ListContentTest : public ::testing::Test, public ::testing::WithParamInterface<ContentCase> {
 protected:
  void SetUp() override {
    directory_ = fs::temp_directory_path() /
                 ("quimbrel-content-" +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(directory_);
  }

  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  fs::path List() const { return directory_ / ListFileName; }

  fs::path directory_;
};

void PrintTo(const ContentCase& content, std::ostream* out) { *out << content.name; }

TEST_P(ListContentTest, EntryFollowsTheTextOrTheListIsRefused) {
  const ContentCase& content = GetParam();
  WriteBytes(List(), content.old_bytes);
  const InstallerState state{std::string(kHostDir), "D:\\ADDON", true, 'I'};

  const auto fault = AppendModuleEntry(List().string(), BuildModuleEntry(state));

  if (content.kept_text) {
    EXPECT_EQ(fault, std::nullopt);
    EXPECT_EQ(ReadBytes(List()), *content.kept_text + ExpectedEntry("D:\\ADDON", kHostDir));
  } else {
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->error_number, kInvalidData);
    EXPECT_EQ(fault->place, StopPlace::kMarkInText);
    EXPECT_EQ(ReadBytes(List()), content.old_bytes);
  }
}

const std::string kJunk(120, 'j');

// What an append leaves when it is killed before its entry joins the text: a mark where it wrote
// its first byte, then the rest.
std::string Leftover(bool line_end_first, std::string_view module_dir, std::string_view host_dir) {
  std::string staged =
      std::string(line_end_first ? "\r\n" : "") + ExpectedEntry(module_dir, host_dir);
  staged[0] = '\x1a';
  return staged;
}

const std::string kLongest(126, 'a');  // an answer as long as the console takes
const std::string kLongHost = "C:\\" + std::string(120, 'h');

// A leftover whose mark stands just before the list's second sector, and which ends in it.
const std::string kBeforeSectors = EndedText(450);
const std::string kAcrossSectors = kBeforeSectors + Leftover(false, kLongest, kLongHost);

// `list` with the bytes from `from` on that lie in sector `sector` read as zero bytes, as when a
// power failure kept them off the disk while the list's new size reached it.
std::string WithSectorLost(std::string list, std::size_t from, std::size_t sector) {
  constexpr std::size_t kSector = 512;
  for (std::size_t at = std::max(from, sector * kSector);
       at < std::min(list.size(), (sector + 1) * kSector); ++at) {
    list[at] = '\0';
  }
  return list;
}

// The leftover of a write that a kill stopped at the end of the list's first page, 4096 bytes.
const std::string kCutAtAPage =
    (EndedText(3800) + Leftover(false, kLongest, kLongHost)).substr(0, 4096);
const std::string kCutElsewhere = kCutAtAPage.substr(0, 4090);
const std::string kZerosInsideASector = [] {
  std::string list = kAcrossSectors;
  list.replace(600, 3, 3, '\0');
  return list;
}();

// `list` with every byte from `from` on read as the old data of a block given to the file.
std::string WithStaleFrom(std::string list, std::size_t from) {
  std::fill(list.begin() + static_cast<std::ptrdiff_t>(from), list.end(), 'A');
  return list;
}

// A note of another tool behind a mark: up to the end of the mark's sector, then zero bytes,
// 211 bytes in all.
const std::string kNoteThenZeroBytes =
    kBeforeSectors + "\x1a" + std::string(61, 'n') + std::string(150, '\0');
// A note that names the program file, behind a mark, up to the end of the list's first page.
const std::string kNoteAtAPage = [] {
  std::string note = "Moved to D:\\NEW\\QUIMBREL.EXE * see page 12 of the manual";
  note.resize(4096 - 3965, '.');
  return EndedText(3964) + "\x1a" + note;
}();

// `size` bytes of short ended lines, as an editor or another tool writes them.
std::string Lines(std::size_t size) {
  std::string lines;
  while (lines.size() < size) {
    lines += "ROOM " + std::to_string(lines.size()) + " CHECKED\r\n";
  }
  lines.resize(size - 2);
  return lines + "\r\n";
}
// Where the list's first 4096-byte block ends: a mark there has none of what follows in its block.
constexpr std::size_t kBlockEnd = 4096;
const std::string kMarkEndingItsBlock = Lines(kBlockEnd - 1) + "\x1a";
const std::string kEditorsNote = [] {
  std::string note = "Saved by the level editor: rooms 1-40 checked, keep this copy";
  note.resize(154, '.');
  return Lines(4000) + "\x1a" + note;
}();
const std::string kBinaryBytes = [] {
  std::string bytes;
  for (int at = 0; at < 200; ++at) {
    const int byte = at * 37 % 256;
    bytes += static_cast<char>(byte == '\x1a' ? byte + 1 : byte);  // no mark among them
  }
  return bytes;
}();
// Another module's entries: the shape of ours, with another program file and name.
std::string OtherEntries(int count) {
  std::string entries;
  for (int at = 0; at < count; ++at) {
    entries += "C:\\OTHER" + std::to_string(at) + "\\OTHER.EXE * C:\\VURN\r\n`5O`#t`5h`#e`5r\r\n";
  }
  return entries;
}
// Short answers: their program line stands whole within the mark's block wherever the mark is
// up to 80 bytes before the block's end.
const std::string kShortLeftover = Leftover(false, "D:\\ADDON", "C:\\VURN");
// A leftover of 121 bytes whose program line ends in the mark's block, 16 of its bytes past it.
const std::string kLeftoverOf121 = Leftover(false, "D:\\ADDON", "C:\\" + std::string(54, 'h'));
const std::string kBefore121 = Lines(3990);

// Text of two read blocks and a bit with a mark where the list's second read block begins, or
// where its first ends.
std::string WithMarkAt(std::int64_t at) {
  std::string list = EndedText(static_cast<std::size_t>(2 * ListFile::kReadBlockBytes + 100));
  list[static_cast<std::size_t>(at)] = '\x1a';
  return list;
}
const std::string kMarkInSecondBlock = WithMarkAt(ListFile::kReadBlockBytes);
const std::string kMarkEndingFirstBlock = WithMarkAt(ListFile::kReadBlockBytes - 1);

INSTANTIATE_TEST_SUITE_P(
    Lists, ListContentTest,
    ::testing::Values(
        ContentCase{"EndsWithLineEnd", kOldList, kOldList},
        ContentCase{"MarkAsLastByte", kOldList + "\x1a", kOldList},
        ContentCase{"SeveralMarksCutAtTheFirst",
                    kOldList + "\x1a"
                               "old\r\n\x1a\x1a",
                    kOldList},
        ContentCase{"MarkOnlyBeforeTheLast128BytesIsRefused", kOldList + "\x1a" + EndedText(200),
                    std::nullopt},
        ContentCase{"EmptyList", "", ""},
        ContentCase{"MarkAsFirstByteOfShortList",
                    "\x1a"
                    "old\r\n",
                    ""},
        ContentCase{"NoFinalLineEnd", "C:\\OLD", "C:\\OLD\r\n"},
        ContentCase{"MarkAfterUnendedLine", "C:\\OLD\x1arest", "C:\\OLD\r\n"},
        ContentCase{"BareLineFeedEndsTheText", "C:\\OLD\n", "C:\\OLD\n"},
        ContentCase{"TailAfterMarkLongerThanEntry", kOldList + "\x1a" + kJunk, kOldList},
        ContentCase{"MarkFirstOfLast128AfterLineEnd",
                    EndedText(200) + "\x1a" + std::string(127, 'j'), EndedText(200)},
        ContentCase{"MarkFirstOfLast128AfterUnendedLine",
                    std::string(200, 'u') + "\x1a" + std::string(127, 'j'),
                    std::string(200, 'u') + "\r\n"},
        // The leftover of an install killed before its entry joined the text gives way, however
        // far back its mark; behind a mark that far, anything else has the list refused.
        ContentCase{"LeftoverAfterLineEnd", kOldList + Leftover(false, kLongest, kLongHost),
                    kOldList},
        ContentCase{"LeftoverAfterUnendedLine", "C:\\OLD" + Leftover(true, kLongest, kLongHost),
                    "C:\\OLD\r\n"},
        ContentCase{"LeftoverOfAnEmptyModuleDir", kOldList + Leftover(false, "", kLongest),
                    kOldList},
        ContentCase{"LeftoverIsTheWholeList", Leftover(false, kLongest, kLongHost), ""},
        ContentCase{"LongestLeftoverBehindALongList",
                    std::string(3000, 'u') + Leftover(true, kLongest, kLongest),
                    std::string(3000, 'u') + "\r\n"},
        ContentCase{"ForeignMarkFarFromTheEndIsRefused", kOldList + "\x1a" + EndedText(300),
                    std::nullopt},
        ContentCase{"LeftoverFollowedByAnotherByteIsRefused",
                    kOldList + Leftover(false, kLongest, kLongHost) + "x", std::nullopt},
        ContentCase{"LeftoverWithoutTheLineEndAnUnendedLineGetsIsRefused",
                    "C:\\OLD" + Leftover(false, kLongest, kLongHost), std::nullopt},
        ContentCase{"LeftoverWithALineEndAnEndedLineNeverGetsIsRefused",
                    kOldList + Leftover(true, kLongest, kLongHost), std::nullopt},
        ContentCase{"AnswerLongerThanTheConsoleTakesIsRefused",
                    kOldList + Leftover(false, kLongest + "a", kLongHost), std::nullopt},
        ContentCase{"ControlByteInAnAnswerIsRefused",
                    kOldList + Leftover(false, kLongest, kLongHost + "\t"), std::nullopt},
        // What a power failure leaves: the mark lost at the very end, sectors of the leftover
        // lost, or a write cut short at a page by a kill; behind a mark, only those shapes give
        // way.
        ContentCase{"LostMarkAfterLineEnd", kOldList + std::string(1, '\0'), kOldList},
        ContentCase{"LostMarkAfterUnendedLine", "C:\\OLD" + std::string(1, '\0'), "C:\\OLD\r\n"},
        ContentCase{"LostMarkIsTheWholeList", std::string(1, '\0'), ""},
        ContentCase{"TwoZeroBytesAtTheEndStay", kOldList + std::string(2, '\0'),
                    kOldList + std::string(2, '\0') + "\r\n"},
        ContentCase{"LeftoverWithItsFirstSectorLost",
                    WithSectorLost(kAcrossSectors, kBeforeSectors.size() + 1, 0), kBeforeSectors},
        ContentCase{"LeftoverWithItsLastSectorLost",
                    WithSectorLost(kAcrossSectors, kBeforeSectors.size() + 1, 1), kBeforeSectors},
        ContentCase{"LeftoverWhollyLost",
                    WithSectorLost(WithSectorLost(kAcrossSectors, kBeforeSectors.size() + 1, 0),
                                   kBeforeSectors.size() + 1, 1),
                    kBeforeSectors},
        ContentCase{"ZeroBytesInsideASectorAreRefused", kZerosInsideASector, std::nullopt},
        ContentCase{"LeftoverCutShortAtAPage", kCutAtAPage, EndedText(3800)},
        ContentCase{"LeftoverCutShortElsewhereIsRefused", kCutElsewhere, std::nullopt},
        // Past the mark's own block of 4096 bytes, what stands may be the old data of a block
        // that the file system gave the list for the entry, but only where the program line
        // stands whole in the mark's block and the list ends where that entry would; with less
        // of the entry in the block, the rest must be the entry itself.
        ContentCase{"ProvenLeftoverWithStaleBytesPastTheMarksBlock",
                    WithStaleFrom(Lines(4050) + kShortLeftover, kBlockEnd), Lines(4050)},
        ContentCase{
            "StaleBytesBehindTooLittleOfTheEntryInTheMarksBlockAreRefused",
            WithStaleFrom(EndedText(4000) + Leftover(false, kLongest, kLongHost), kBlockEnd),
            std::nullopt},
        ContentCase{"MarkEndingItsBlockThenOurLeftover",
                    kMarkEndingItsBlock + Leftover(false, kLongest, kLongHost).substr(1),
                    Lines(kBlockEnd - 1)},
        ContentCase{
            "MarkEndingItsBlockThenOurLeftoverWithASectorLost",
            WithSectorLost(kMarkEndingItsBlock + Leftover(false, kLongest, kLongHost).substr(1),
                           kBlockEnd, kBlockEnd / 512),
            Lines(kBlockEnd - 1)},
        ContentCase{"MarkEndingItsBlockThenStaleBytesIsRefused",
                    kMarkEndingItsBlock + std::string(200, 'A'), std::nullopt},
        ContentCase{"ForeignBytesInTheMarksBlockBeforeStaleOnesAreRefused",
                    WithStaleFrom(EndedText(4000) + "\x1a" + EndedText(10) + EndedText(190), 4096),
                    std::nullopt},
        // Another program's or the operator's bytes behind a far mark, of no shape of ours.
        ContentCase{"EditorsNoteCrossingTheMarksBlockIsRefused", kEditorsNote, std::nullopt},
        ContentCase{"LinesAfterAMarkEndingItsBlockAreRefused", kMarkEndingItsBlock + Lines(200),
                    std::nullopt},
        ContentCase{"LongerLinesAfterAMarkEndingItsBlockAreRefused",
                    kMarkEndingItsBlock + Lines(310), std::nullopt},
        ContentCase{"BinaryBytesAfterAMarkEndingItsBlockAreRefused",
                    kMarkEndingItsBlock + kBinaryBytes, std::nullopt},
        ContentCase{"OtherModulesEntriesAfterAMarkEndingItsBlockAreRefused",
                    kMarkEndingItsBlock + OtherEntries(4), std::nullopt},
        ContentCase{"ZeroBytesAndAByteAfterAMarkEndingItsBlockAreRefused",
                    kMarkEndingItsBlock + std::string(300, '\0') + "X", std::nullopt},
        ContentCase{"OurLeftoverWithAnotherEntryBehindItIsRefused",
                    Lines(4050) + kShortLeftover + OtherEntries(3), std::nullopt},
        ContentCase{"ProvenLeftoverFollowedByMoreThanItsLengthIsRefused",
                    kBefore121 + kLeftoverOf121 + std::string(65, 'x'), std::nullopt},
        ContentCase{"ProvenLeftoverOfItsOwnLengthGivesWay", kBefore121 + kLeftoverOf121,
                    kBefore121},
        // Foreign bytes of exactly the shape an interrupted install leaves give way as well: a
        // note up to a sector's end, then zero bytes, as an answer whose later sectors were lost;
        // a note naming the program file, ending at a page, as a write a kill stopped there.
        ContentCase{"ForeignNoteUpToASectorsEndThenZeroBytes", kNoteThenZeroBytes, kBeforeSectors},
        ContentCase{"ForeignNoteNamingTheProgramEndingAtAPage", kNoteAtAPage, EndedText(3964)},
        // A mark anywhere before the text's end hides whatever follows it from the game.
        ContentCase{"MarkBeforeAnotherToolsTextIsRefused", EndedText(600) + "\x1a" + EndedText(200),
                    std::nullopt},
        ContentCase{"MarkFarBackAndAmongTheLast128IsRefused",
                    kOldList + "\x1a" + EndedText(300) + "\x1a" + "old", std::nullopt},
        ContentCase{"MarkFarBackAndBeforeALostMarkIsRefused",
                    kOldList + "\x1a" + EndedText(300) + std::string(1, '\0'), std::nullopt},
        ContentCase{"MarkBeforeALeftoverIsRefused",
                    "\x1a" + kOldList + Leftover(false, kLongest, kLongHost), std::nullopt},
        ContentCase{"MarkAtTheStartOfASecondBlockIsRefused", kMarkInSecondBlock, std::nullopt},
        ContentCase{"MarkAsTheLastByteOfTheFirstBlockIsRefused", kMarkEndingFirstBlock,
                    std::nullopt}),
    [](const ::testing::TestParamInfo<ContentCase>& param) { return param.param.name; });

}  // namespace
}  // namespace installer
