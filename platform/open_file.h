// Opening the files that the program shares with other programs and other users. A symbolic link is
// followed only where the kernel's protected-symlinks rule would follow it: the link is ours, or its
// folder is not sticky and world-writable, or the link's owner owns the folder; so a link that another
// user planted in a shared folder cannot make us write (or create) a file of ours elsewhere. And no open
// waits on a FIFO without a partner or on a device.
#pragma once

#include <cstdint>
#include <string>

namespace velmarik {

enum class OpenRefusal : std::uint8_t {
    kNone,
    kSystem,       // open(2) or fstat(2) failed: Errno says why
    kForeignLink,  // a link that the rule does not follow, dangling or not
    kNotRegular,   // a directory, FIFO or device where only a regular file will do
};

struct OpenedFile {
    int Fd = -1;
    OpenRefusal Refusal = OpenRefusal::kNone;
    int Errno = 0;
};

// Whether the rule follows `path` when its last component is a link; true when it is none.
bool MayFollowLink(const std::string& path);

// open(2) of `path` with `flags` (a new file gets mode 0644 less the umask), close-on-exec. With
// `regularOnly` anything but a regular file is refused without waiting on it; otherwise a FIFO or device
// is opened too, and stays non-blocking, so that one without a reader or not ready fails at once (ENXIO,
// EAGAIN) instead of holding the program.
OpenedFile OpenSharedFile(const std::string& path, int flags, bool regularOnly);

}  // namespace velmarik
