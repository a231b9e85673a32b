// File names as the user types them (upper case, as on the PC the program was made for) against a file
// system whose names have case, and the opening of files that must be plain files.
#pragma once

#include <cstdio>
#include <string>

namespace velmarik {

// The typed path with each component replaced by the existing entry that matches it regardless of case:
// the exact spelling when it exists, else the first match in sorted order. From the first component that
// does not exist on, the typed spelling stays, so a new file gets the name as typed.
std::string ResolvePath(const std::string& typed);

// Both names exist and are the same file (device and inode), whatever the path to them.
bool IsSameFile(const std::string& a, const std::string& b);

// What a file reached through another user's link in a shared folder is refused with.
inline constexpr const char* kForeignLinkText = "fremder Link";

// open(2) with `flags` when `path` is a regular file (or, with O_CREAT, absent); a directory, FIFO or
// device is refused without waiting on it, and so is a link that another user planted in a shared folder
// (see platform/open_file.h). On failure returns -1 and puts "<name>: <reason>" into `error`, with `name`
// as shown to the user.
int OpenRegularFile(const std::string& path, const std::string& name, std::string& error, int flags);
// Opens `path` for reading when it is a regular file; a directory, FIFO or device is refused without
// waiting on it. On failure returns nullptr and puts "<name>: <reason>" into `error`, with `name` as shown
// to the user.
std::FILE* OpenRegularFileForReading(const std::string& path, const std::string& name, std::string& error);
// Creates or replaces `path` for writing when it is absent or a regular file; as above otherwise.
std::FILE* OpenRegularFileForWriting(const std::string& path, const std::string& name, std::string& error);

// "<name>: <text of errnum>".
std::string SystemErrorText(const std::string& name, int errnum);

}  // namespace velmarik
