#include "installer/change_directory.hpp"

#include <windows.h>

#include <cstdint>

#include "installer/windows/wide_name.hpp"

namespace installer {
namespace {

std::optional<wchar_t> DriveLetter(char character) {
  if (character >= 'A' && character <= 'Z') return static_cast<wchar_t>(character);
  if (character >= 'a' && character <= 'z') return static_cast<wchar_t>(character - 'a' + 'A');
  return std::nullopt;
}

wchar_t UpperDriveLetter(wchar_t letter) {
  return letter >= L'a' && letter <= L'z' ? static_cast<wchar_t>(letter - L'a' + L'A') : letter;
}

// Decided from the system's list of drives: changing to a drive that is missing answers 3 on
// some systems, as if only a directory were.
bool DriveExists(wchar_t letter) { return ((GetLogicalDrives() >> (letter - L'A')) & 1U) != 0; }

std::wstring CurrentDirectory() {
  std::wstring directory(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), directory.data());
    if (length == 0) return {};
    if (length < directory.size()) {
      directory.resize(length);
      return directory;
    }
    directory.resize(length);
  }
}

std::optional<wchar_t> CurrentDrive() {
  const std::wstring current = CurrentDirectory();
  if (current.size() < 2 || current[1] != L':') return std::nullopt;
  return UpperDriveLetter(current[0]);
}

// Windows keeps the current directory of each drive in the environment variable "=X:", as its
// command shell does; the working directory holds only the current drive's.
std::wstring DriveVariable(wchar_t letter) { return {L'=', letter, L':'}; }

// Notes the working directory as its drive's own, for a later "X:" to come back to.
void RememberCurrentDirectory() {
  const std::optional<wchar_t> drive = CurrentDrive();
  if (drive) SetEnvironmentVariableW(DriveVariable(*drive).c_str(), CurrentDirectory().c_str());
}

std::wstring RememberedDirectory(wchar_t letter) {
  std::wstring directory(MAX_PATH, L'\0');
  const DWORD length = GetEnvironmentVariableW(DriveVariable(letter).c_str(), directory.data(),
                                               static_cast<DWORD>(directory.size()));
  if (length == 0 || length >= directory.size()) return {};
  directory.resize(length);
  return directory;
}

// Makes `letter` the current drive, at its own current directory; at its root when it has none
// yet or that one is gone. The error of the last try when neither can be reached.
DWORD SelectDrive(wchar_t letter) {
  if (CurrentDrive() == letter) return ERROR_SUCCESS;
  const std::wstring remembered = RememberedDirectory(letter);
  if (!remembered.empty() && SetCurrentDirectoryW(remembered.c_str())) return ERROR_SUCCESS;
  const std::wstring root{letter, L':', L'\\'};
  if (SetCurrentDirectoryW(root.c_str())) return ERROR_SUCCESS;
  return GetLastError();
}

// A drive that the list names but whose root leads nowhere (a substitute for a directory that is
// gone) is no drive either; a device that fails gives its own error.
bool LeadsNowhere(DWORD error) {
  return error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND ||
         error == ERROR_INVALID_DRIVE;
}

std::optional<FileFault> ChangeDrive(char character) {
  const std::optional<wchar_t> letter = DriveLetter(character);
  if (!letter || !DriveExists(*letter)) return FileFault{kNoSuchDrive, StopPlace::kDrivePrefix};
  const DWORD error = SelectDrive(*letter);
  if (error == ERROR_SUCCESS) return std::nullopt;
  if (LeadsNowhere(error)) return FileFault{kNoSuchDrive, StopPlace::kDrivePrefix};
  return FaultFromError(static_cast<int>(error), FileOperation::kChangeDirectory,
                        StopPlace::kDrivePrefix);
}

}  // namespace

std::optional<FileFault> ChangeDirectory(const std::string& directory) {
  if (directory.empty()) return std::nullopt;
  RememberCurrentDirectory();
  if (directory.size() >= 2 && directory[1] == ':') {
    if (std::optional<FileFault> fault = ChangeDrive(directory[0])) return fault;
    if (directory.size() == 2) return std::nullopt;
  }
  // A drive made current above stays current when this fails.
  if (!SetCurrentDirectoryW(WideName(directory).c_str())) {
    return FaultFromError(static_cast<int>(GetLastError()), FileOperation::kChangeDirectory,
                          StopPlace::kChangeDirectory);
  }
  RememberCurrentDirectory();
  return std::nullopt;
}

}  // namespace installer
