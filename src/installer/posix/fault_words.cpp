/*
 * Supplies the sentences and advice that a POSIX system shows for a fault, as constant data with
 * one accessor. Each row covers a range of error numbers and may be tied to one StopPlace. Where a
 * number has both kinds of row, the one with a place stands before the general one, so a search
 * from the top meets it first: 161 at kReadBackEntry says the list is put back, while the general
 * 161 says nothing was changed. Keep that order when adding rows, and keep the kAnyOtherError row
 * last, whose text shows the bare number.
 */
#include "installer/fault_words.hpp"

namespace installer {
namespace {

// Shared by the four rows for a failing disk (160, both 161 rows and 162), since the remedy is the
// same whether writing, reading or reaching the file failed.
constexpr std::string_view kCheckTheDisk = "check the disk, and copy the game to a sound one";

// The words for Linux and the other POSIX systems; the error numbers are those of the table in
// error_numbers.cpp.
constexpr FaultWords kRows[] = {
    {2, 2, std::nullopt, "there is no {list}",
     "check the game's directory and the list's name, which must be 3RDPARTY.DAT in capitals"},
    {3, 3, std::nullopt,
     "there is no directory {dir}: it or a part of its path is missing or no directory, or the "
     "path is too long",
     "check the answer: a path of this system, with its case, and ~ written out"},
    {4, 4, std::nullopt, "no more files could be opened to reach {target}",
     "end other programs, or raise the limit of open files (ulimit -n), and try again"},
    {5, 5, StopPlace::kChangeDirectory, "this user may not enter the game's directory {dir}",
     "run the program as a user who may write the list (the game's owner), or make the list "
     "writable"},
    {5, 5, std::nullopt,
     "this user may not write {list}, or it is a directory, a device, a pipe or a socket; nothing "
     "was changed",
     "run the program as a user who may write the list (the game's owner), or make the list "
     "writable"},
    {13, 13, std::nullopt,
     "an end-of-file mark (Ctrl-Z) stands in the middle of {list}, so the game would never see an "
     "entry behind it; nothing was changed",
     "open the list in a text editor, find the end-of-file mark in the middle, and decide what to "
     "do with the text behind it"},
    {15, 15, std::nullopt,
     "the game's directory {dir} begins with a drive prefix, and this system has no drives",
     "type the path of this system (/srv/vurn), or, for a game in DOSBox, use the DOS build"},
    {33, 33, StopPlace::kOpenList,
     "another program held a lease on {list} (an NFS delegation, a Samba oplock) for 5 seconds; "
     "nothing was changed",
     "close the program that holds the file open, on the file server too, and install again"},
    {33, 33, std::nullopt, "another program held {list} locked for 5 seconds; nothing was changed",
     "end the game, the editor or the other installer that has the list open, and install again"},
    {101, 101, StopPlace::kReadBackEntry,
     "the entry written to {list} did not read back from the disk as written; the list is put "
     "back as it was",
     "free some space, or raise the quota or ulimit -f, and install again"},
    {101, 101, std::nullopt,
     "the disk of {list} is full, or a disk quota or the file size limit is reached; the list is "
     "as it was",
     "free some space, or raise the quota or ulimit -f, and install again"},
    {150, 150, std::nullopt, "{target} lies on a read-only file system",
     "make it writable (mount -o remount,rw), or copy the game to a writable disk"},
    {152, 152, std::nullopt, "the device of {target} has no medium, or is gone",
     "put the medium in, or mount the file system, and install again"},
    {160, 160, std::nullopt,
     "the disk failed while {list} was written; the list is put back as it was, if the disk let it",
     kCheckTheDisk},
    {161, 161, StopPlace::kReadBackEntry,
     "the disk failed while the entry was read back from {list}; the list is put back as it was, "
     "if the disk let it",
     kCheckTheDisk},
    {161, 161, std::nullopt, "the disk failed while {list} was read; nothing was changed",
     kCheckTheDisk},
    {162, 162, std::nullopt, "the disk failed while reaching {target}", kCheckTheDisk},
    {kAnyOtherError, kAnyOtherError, std::nullopt,
     "the system refused {target} with its error {number}",
     "look the number up with errno, from the package moreutils"},
};

// The values are matched by position, so their order has to follow the members of
// PlatformFaultWords. Being constexpr, the whole table is fixed at compile time and needs no
// set-up at run time.
constexpr PlatformFaultWords kWords{"quimbrel-install", "\n", true, kRows};

}  // namespace

// The reference is to a constant that lives as long as the program, so a caller may keep it, and a
// call builds nothing.
const PlatformFaultWords& FaultWordsOfPlatform() { return kWords; }

}  // namespace installer
