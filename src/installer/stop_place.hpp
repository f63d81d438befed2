#pragma once

#include <cstdint>

namespace installer {

// Where a failed operation was tested; printed as the second group of the run-time error report.
// The numbers stay as they are once given, since operators and their notes quote them: a new step
// takes a number of its own, wherever it falls in the order of the steps.
enum class StopPlace : std::uint16_t {
  kChangeDirectory = 0x0010,
  kDrivePrefix = 0x0011,
  kOpenList = 0x0020,
  kMeasureList = 0x0021,
  kReadListTail = 0x0022,
  kMarkInText = 0x0023,  // a mark stands before the text's end
  kLockList = 0x0024,
  kWriteMark = 0x0025,
  kFlushMark = 0x0026,
  kReadListText = 0x0027,  // the text read through for a mark before its end
  kStageEntry = 0x0030,
  kCutListTail = 0x0031,
  kFlushStagedEntry = 0x0032,
  kCommitEntry = 0x0033,
  kFlushEntry = 0x0034,
  kReadBackEntry = 0x0035,  // the entry read back from the list after its last flush
  kCloseList = 0x0040,
};

// Every place there is, in the order of the steps: what the operator's documents list.
inline constexpr StopPlace kStopPlaces[] = {
    StopPlace::kChangeDirectory,  StopPlace::kDrivePrefix,  StopPlace::kOpenList,
    StopPlace::kMeasureList,      StopPlace::kReadListTail, StopPlace::kMarkInText,
    StopPlace::kReadListText,     StopPlace::kLockList,     StopPlace::kWriteMark,
    StopPlace::kCutListTail,      StopPlace::kFlushMark,    StopPlace::kStageEntry,
    StopPlace::kFlushStagedEntry, StopPlace::kCommitEntry,  StopPlace::kFlushEntry,
    StopPlace::kReadBackEntry,    StopPlace::kCloseList,
};

}  // namespace installer
