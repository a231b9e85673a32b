// File names as the user types them (upper case, as on the PC the program was made for) against a file
// system whose names have case. Every file of the program is opened through OpenRegularFile
// (platform/open_file.h), which this header brings along.
#pragma once

#include <string>

#include "platform/open_file.h"

namespace velmarik {

// The typed path with each component replaced by the existing entry that matches it regardless of case:
// the exact spelling when it exists, else the first match in sorted order. From the first component that
// does not exist on, the typed spelling stays, so a new file gets the name as typed.
std::string ResolvePath(const std::string& typed);

// Both names exist and are the same file (device and inode), whatever the path to them.
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace velmarik
