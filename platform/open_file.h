// Opening the files that the program shares with other programs and other users, and the file type that
// closes them. A symbolic link is followed only where the kernel's protected-symlinks rule would follow
// it: the link is ours, or its folder is not sticky and world-writable, or the link's owner owns the
// folder; so a link that another user planted in a shared folder cannot make us write (or create) a file
// of ours elsewhere. And no open waits on a FIFO without a partner or on a device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace velmarik {

// An open file that closes itself: a descriptor and, once one is asked for, the stdio stream over it.
// Compares equal to nullptr when it holds no file, as a pointer to one would.
class File {
  public:
    File() = default;
    explicit File(int fd) : Descriptor(fd) {}
    // Takes over a stream that stdio opened (tmpfile, a test's fopen); nullptr gives no file.
    explicit File(std::FILE* stream);
    ~File() { Close(); }
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool IsOpen() const { return Descriptor >= 0; }
    explicit operator bool() const { return IsOpen(); }
    friend bool operator==(const File& file, std::nullptr_t) { return !file.IsOpen(); }
    int Fd() const { return Descriptor; }
    // The stdio stream over the file, made at the first call with `mode`; nullptr, with errno set, when
    // stdio cannot make one (the file stays open).
    std::FILE* Stream(const char* mode);
    // Gives the descriptor up to an owner that closes it itself (zlib's gzdopen); no file is held afterwards.
    int Release();
    // Closes the file now: false, with errno set, when the close failed or the stream's last write did, so
    // that a writer learns of a lost write. No file is held afterwards; without one it returns true.
    bool Close();

  private:
    int Descriptor = -1;
    std::FILE* Buffered = nullptr;
};

enum class OpenRefusal : std::uint8_t {
    kNone,
    kSystem,       // open(2) or fstat(2) failed: Errno says why
    kForeignLink,  // a link that the rule does not follow, dangling or not
    kNotRegular,   // a directory, FIFO or device where only a regular file will do
};

// What is done with a directory, FIFO or device at the path: refused without waiting on it (every file
// of the game), or opened and left non-blocking, so that one without a reader or not ready fails at once
// (ENXIO, EAGAIN) instead of holding the program (the printer).
enum class SpecialFiles : std::uint8_t { kRefused, kOpened };

struct OpenedFile {
    File Handle;  // not open when refused
    OpenRefusal Refusal = OpenRefusal::kNone;
    int Errno = 0;
};

// Whether the rule follows `path` when its last component is a link; true when it is none.
bool MayFollowLink(const std::string& path);
// `path` names a regular file, through any links.
bool IsRegularFile(const std::string& path);

// open(2) of `path` with `flags` (a new file gets mode 0644 less the umask), close-on-exec. With O_TRUNC
// the file is emptied only once it is known to be a regular file: opening a device with O_TRUNC could act
// on it.
OpenedFile OpenRegularFile(const std::string& path, int flags,
                           SpecialFiles specials = SpecialFiles::kRefused);
// The same for a file of the game: on failure the file is not open and `error` says "<name>: <reason>",
// with `name` as shown to the user.
File OpenRegularFile(const std::string& path, int flags, const std::string& name, std::string& error);

// What a file reached through another user's link in a shared folder is refused with.
inline constexpr const char* kForeignLinkText = "fremder Link";
// What a file that is not a regular one (a folder, a device, a pipe) is refused with.
inline constexpr const char* kNotRegularText = "keine normale Datei";
// "<name>: <text of errnum>".
std::string SystemErrorText(const std::string& name, int errnum);

}  // namespace velmarik
