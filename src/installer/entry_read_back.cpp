#include "installer/entry_read_back.hpp"

namespace installer {

std::optional<FileFault> ReadEntryBack(ListFile& list, const std::string& name, std::int64_t at,
                                       std::string_view entry) {
  std::string landed(entry.size(), '\0');
  if (auto fault = FaultFromError(list.ReadBack(name, at, landed), FileOperation::kRead,
                                  StopPlace::kReadBackEntry)) {
    return fault;
  }
  if (landed != entry) {
    return FileFault{kDiskFull, StopPlace::kReadBackEntry};
  }
  return std::nullopt;
}

}  // namespace installer
