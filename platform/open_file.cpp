#include "platform/open_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace velmarik {

namespace {

#ifdef _WIN32
constexpr int kNoWait = 0;  // neither FIFOs nor terminals to wait on, nor links
#else
constexpr int kNoWait = O_NONBLOCK | O_NOCTTY;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A folder where anyone may put a link but only its owner may take it away: /tmp and its kind.
bool IsSharedFolder(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}
#endif

OpenedFile Refused(OpenRefusal why, int errnum) {
    return {File(), why, errnum};
}

}  // namespace

bool MayFollowLink(const std::string& path) {
#ifdef _WIN32
    (void)path;
    return true;
#else
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
    struct stat folder {};
    if (stat(FolderOf(path).c_str(), &folder) != 0) return false;
    return !IsSharedFolder(folder) || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
#endif
}

OpenedFile OpenRegularFile(const std::string& path, int flags, SpecialFiles specials) {
    const bool regularOnly = specials == SpecialFiles::kRefused;
    const bool truncate = (flags & O_TRUNC) != 0;
    flags &= ~O_TRUNC;
    struct stat info {};
    // Only looked at, not opened, when it is no regular file: opening a device can act on it.
    if (regularOnly && stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return Refused(MayFollowLink(path) ? OpenRefusal::kNotRegular : OpenRefusal::kForeignLink, 0);
    }
    int fd = -1;
#ifdef _WIN32
    fd = open(path.c_str(), flags | O_BINARY | O_NOINHERIT, 0644);
#else
    struct stat folder {};
    // In a shared folder a link may appear between any look and the open: the open itself refuses to
    // follow one, and only a link the rule lets us follow is opened again through it.
    const bool shared = stat(FolderOf(path).c_str(), &folder) == 0 && IsSharedFolder(folder);
    fd = open(path.c_str(), flags | kNoWait | O_CLOEXEC | (shared ? O_NOFOLLOW : 0), 0644);
    const int openErrno = errno;
    struct stat link {};
    // Refused as a link (ELOOP), or, with O_CREAT, by the folder's protection (EACCES).
    if (fd < 0 && shared && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (!MayFollowLink(path)) return Refused(OpenRefusal::kForeignLink, ELOOP);
        fd = open(path.c_str(), flags | kNoWait | O_CLOEXEC, 0644);
    } else {
        errno = openErrno;
    }
#endif
    if (fd < 0) return Refused(OpenRefusal::kSystem, errno);
    File file(fd);
    if (fstat(fd, &info) != 0) return Refused(OpenRefusal::kSystem, errno);
    if (!S_ISREG(info.st_mode)) {
        if (regularOnly) return Refused(OpenRefusal::kNotRegular, 0);
        return {std::move(file), OpenRefusal::kNone, 0};
    }
#ifndef _WIN32
    // A regular file is read and written as usual, blocking.
    const int status = fcntl(fd, F_GETFL);
    if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        return Refused(OpenRefusal::kSystem, errno);
#endif
    if (truncate && ftruncate(fd, 0) != 0) return Refused(OpenRefusal::kSystem, errno);
    return {std::move(file), OpenRefusal::kNone, 0};
}

File OpenRegularFile(const std::string& path, int flags, const std::string& name, std::string& error) {
    OpenedFile opened = OpenRegularFile(path, flags);
    switch (opened.Refusal) {
        case OpenRefusal::kNone:
            break;
        case OpenRefusal::kSystem:
            error = SystemErrorText(name, opened.Errno);
            break;
        case OpenRefusal::kForeignLink:
            error = name + ": " + kForeignLinkText;
            break;
        case OpenRefusal::kNotRegular:
            error = name + ": " + kNotRegularText;
            break;
    }
    return std::move(opened.Handle);
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string SystemErrorText(const std::string& name, int errnum) {
    return name + ": " + std::strerror(errnum);
}

File::File(std::FILE* stream) : Buffered(stream) {
    Descriptor = stream != nullptr ? fileno(stream) : -1;
    if (Descriptor < 0 && stream != nullptr) {
        std::fclose(stream);
        Buffered = nullptr;
    }
}

File::File(File&& other) noexcept
    : Descriptor(std::exchange(other.Descriptor, -1)), Buffered(std::exchange(other.Buffered, nullptr)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        Descriptor = std::exchange(other.Descriptor, -1);
        Buffered = std::exchange(other.Buffered, nullptr);
    }
    return *this;
}

std::FILE* File::Stream(const char* mode) {
    if (Buffered == nullptr && Descriptor >= 0) Buffered = fdopen(Descriptor, mode);
    return Buffered;
}

int File::Release() {
    Buffered = nullptr;
    return std::exchange(Descriptor, -1);
}

bool File::Close() {
    if (Descriptor < 0) return true;
    const bool closed = Buffered != nullptr ? std::fclose(Buffered) == 0 : close(Descriptor) == 0;
    Descriptor = -1;
    Buffered = nullptr;
    return closed;
}

}  // namespace velmarik
