// The power cuts tried for a log: after every entry, and per stretch between flushes the ones that
// lose its unsafe writes, each state once.

#include "vm/crash_points.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vm_test::CrashPoint;
using vm_test::CrashPointsFrom;
using vm_test::LogEntry;

LogEntry Write() { return LogEntry{0, 1, 0, 0, ""}; }
LogEntry ForcedWrite() { return LogEntry{0, 1, LogEntry::kFua, 0, ""}; }
LogEntry Flush() { return LogEntry{0, 0, LogEntry::kFlush, 0, ""}; }
LogEntry Mark() { return LogEntry{0, 0, LogEntry::kMark, 0, "install"}; }

}  // namespace

namespace vm_test {
void PrintTo(const CrashPoint& point, std::ostream* out) {
  *out << "{at " << point.at << ", base " << point.base << ", extra";
  for (std::size_t n : point.extra) *out << ' ' << n;
  *out << '}';
}
}  // namespace vm_test

namespace {

struct PointsCase {
  const char* name;
  std::vector<LogEntry> entries;
  std::vector<CrashPoint> points;  // cuts after the mark at entry 1
};

void PrintTo(const PointsCase& points, std::ostream* out) { *out << points.name; }

class CrashPointsTest : public ::testing::TestWithParam<PointsCase> {};

TEST_P(CrashPointsTest, AreEveryCutAndEveryLossOfAnUnsafeWrite) {
  const PointsCase& test = GetParam();
  EXPECT_EQ(CrashPointsFrom(test.entries, 2), test.points);
}

INSTANTIATE_TEST_SUITE_P(
    Logs, CrashPointsTest,
    ::testing::Values(
        // Two writes, then a flush: either may be lost before it, and both. A state is named by
        // the latest cut that leaves it.
        PointsCase{"WritesBeforeAFlush",
                   {Write(), Mark(), Write(), Write(), Flush()},
                   {{3, 1, {}}, {3, 1, {3}}, {3, 2, {}}, {4, 3, {}}}},
        // The forced write is never lost; the plain one behind it may be.
        PointsCase{"AForcedWrite",
                   {Write(), Mark(), Write(), Flush(), ForcedWrite(), Write()},
                   {{2, 1, {}}, {3, 2, {}}, {5, 4, {}}, {5, 5, {}}}},
        // A flush's own bytes come after the writes it makes safe, and may be lost themselves.
        PointsCase{"AFlushWithBytes",
                   {Write(), Mark(), Write(), LogEntry{0, 1, LogEntry::kFlush, 0, ""}},
                   {{2, 1, {}}, {3, 2, {}}, {3, 3, {}}}},
        PointsCase{"NothingAfterTheMark", {Write(), Mark()}, {{1, 1, {}}}}),
    [](const ::testing::TestParamInfo<PointsCase>& param) { return param.param.name; });

}  // namespace
