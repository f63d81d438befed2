/*
 * A constant table turns an error number into two texts for DOS: what went wrong and what the
 * operator can do about it. Each row covers a range of numbers, and some rows also name the place
 * where the work stopped. Number 161 has two rows: while the entry is read back the list has
 * already been written, so the text speaks of putting it back, whereas elsewhere nothing was
 * changed. Rows tied to a place stand ahead of the general row for the same number, and the
 * catch-all stands last.
 */
#include "installer/fault_words.hpp"

namespace installer {
namespace {

// Shared by the rows from 151 on whose cause lies in the disk or device itself; 152 keeps advice
// of its own, since a drive that is not ready only needs its disk put in.
constexpr std::string_view kCheckTheDisk = "check the disk, and copy the game to a sound one";

// The words for DOS; the error numbers are DOS's, as error_numbers.cpp gives them.
constexpr FaultWords kRows[] = {
    {2, 2, std::nullopt, "there is no {list}", "check the game's directory and the list's name"},
    {3, 3, std::nullopt, "there is no directory {dir}",
     "check the game's directory as DOS names it"},
    {4, 4, std::nullopt, "no more files could be opened to reach {target}",
     "raise FILES= in CONFIG.SYS"},
    {5, 5, std::nullopt, "{target} is read-only, or a device stands in its place",
     "ATTRIB -R 3RDPARTY.DAT makes the list writable"},
    {13, 13, std::nullopt,
     "an end-of-file mark (Ctrl-Z) stands in the middle of {list}, so the game would never see an "
     "entry behind it; nothing was changed",
     "open the list in a text editor, find the end-of-file mark in the middle, and decide what to "
     "do with the text behind it"},
    {15, 15, std::nullopt, "there is no {drive}",
     "check the letter; in DOSBox, mount the drive first"},
    {33, 33, std::nullopt, "another program kept {list} locked for 5 seconds; nothing was changed",
     "end the game, the editor or the other installer that has the list open, and install again"},
    {101, 101, StopPlace::kReadBackEntry,
     "the entry written to {list} did not read back from the disk as written; the list is put "
     "back as it was",
     "free some space"},
    {101, 101, std::nullopt, "the disk of {list} is full; the list is put back as it was",
     "free some space"},
    {150, 150, std::nullopt, "the disk in {drive} is write-protected",
     "make the disk writable (its write-protect switch), or copy the game to a writable disk"},
    {152, 152, std::nullopt, "{drive} is not ready",
     "put the disk in, close the drive, and install again"},
    {160, 160, std::nullopt,
     "a write fault on the disk of {list}; the list is put back as it was, if the disk let it",
     kCheckTheDisk},
    {161, 161, StopPlace::kReadBackEntry,
     "a read fault on the disk of {list} while the entry was read back; the list is put back as "
     "it was, if the disk let it",
     kCheckTheDisk},
    {161, 161, std::nullopt, "a read fault on the disk of {list}; nothing was changed",
     kCheckTheDisk},
    {162, 162, std::nullopt, "a general failure of the disk of {target}", kCheckTheDisk},
    {151, 151, std::nullopt, "the device of {target} failed with its error code {code}",
     kCheckTheDisk},
    {153, 159, std::nullopt, "the device of {target} failed with its error code {code}",
     kCheckTheDisk},
    {kAnyOtherError, kAnyOtherError, std::nullopt, "DOS refused {target} with its error {number}",
     "look the number up in DOS's list of error codes"},
};

constexpr PlatformFaultWords kWords{"INSTALL", "\r\n", false, kRows};

}  // namespace

// The reference stays good for the whole run, because the table and its texts are constants with
// static storage; callers neither copy nor free them.
const PlatformFaultWords& FaultWordsOfPlatform() { return kWords; }

}  // namespace installer
