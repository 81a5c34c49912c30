#pragma once

// What an entry found on Windows is, from the attributes and reparse tag its directory read
// gives (WIN32_FIND_DATAW's dwFileAttributes and dwReserved0). Plain C++, so the rule is tested
// on every platform; win/directory_win.cpp applies it.

#include <cstdint>

#include "platform/directory.h"

namespace velmora::windows_entry {

// True for a symbolic link or a junction: the system follows it when the entry is opened.
bool IsLink(std::uint32_t attributes, std::uint32_t reparse_tag);

// kUnresolved for a link (the system decides what it leads to); kOther for a device and for a
// reparse point that holds no file's data (an AF_UNIX socket, a FIFO or device made by WSL, a
// link kind the system does not follow); otherwise kDirectory or kFile. Other reparse points
// (cloud placeholders, deduplicated files) are the files and folders they seem to be.
platform::EntryType FoundEntryType(std::uint32_t attributes, std::uint32_t reparse_tag);

}  // namespace velmora::windows_entry
