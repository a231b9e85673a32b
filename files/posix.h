// The POSIX file calls this folder is written with. On Linux only the system's headers; on Windows (the
// mingw-w64 build) the few calls its C library lacks, made of the Windows API with the same meaning as
// far as this folder relies on it: advisory whole-file locks, reads and writes at an offset, a rename that
// replaces its target, the disk flush, and no owners, modes or non-blocking opens to care about.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef _WIN32
#include <sys/file.h>
#else
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

// Windows has neither FIFOs nor terminals that an open could block on.
#define O_NONBLOCK 0
#define O_CLOEXEC _O_NOINHERIT
#define F_GETFL 3
#define F_SETFL 4
#define LOCK_SH 1
#define LOCK_EX 2
#define LOCK_NB 4
#define LOCK_UN 8

namespace velmarik::files_posix {

inline HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

inline OVERLAPPED At(long long offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
    return at;
}

inline int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_LOCK_VIOLATION:
        case ERROR_SHARING_VIOLATION:
            return EWOULDBLOCK;
        case ERROR_ACCESS_DENIED:
            return EACCES;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

// Windows locks are mandatory where they lie, so the lock is taken on one byte far beyond any real file's
// end: the programs that take it exclude each other, and a reader of the file is never refused.
inline constexpr long long kLockByte = 0x7FFFFFFFFFFFFFF0LL;

}  // namespace velmarik::files_posix

inline int lstat(const char* path, struct stat* info) {
    return stat(path, info);  // no symbolic links here that the folder must not follow
}

inline int fcntl(int fd, int command, int flags = 0) {
    (void)fd, (void)command, (void)flags;
    return 0;  // no file status flags to read or clear
}

inline int flock(int fd, int operation) {
    using namespace velmarik::files_posix;
    OVERLAPPED at = At(kLockByte);
    BOOL done = FALSE;
    if ((operation & LOCK_UN) != 0) {
        done = UnlockFileEx(HandleOf(fd), 0, 1, 0, &at);
    } else {
        const DWORD how = ((operation & LOCK_EX) != 0 ? LOCKFILE_EXCLUSIVE_LOCK : 0) |
                          ((operation & LOCK_NB) != 0 ? LOCKFILE_FAIL_IMMEDIATELY : 0);
        done = LockFileEx(HandleOf(fd), how, 0, 1, 0, &at);
    }
    if (done) return 0;
    errno = ErrnoOf(GetLastError());
    return -1;
}

inline ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) {
    using namespace velmarik::files_posix;
    OVERLAPPED at = At(offset);
    DWORD n = 0;
    if (ReadFile(HandleOf(fd), buffer, static_cast<DWORD>(size), &n, &at)) return static_cast<ssize_t>(n);
    const DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF) return 0;
    errno = ErrnoOf(error);
    return -1;
}

inline ssize_t pwrite(int fd, const void* buffer, std::size_t size, off_t offset) {
    using namespace velmarik::files_posix;
    OVERLAPPED at = At(offset);
    DWORD n = 0;
    if (WriteFile(HandleOf(fd), buffer, static_cast<DWORD>(size), &n, &at)) return static_cast<ssize_t>(n);
    errno = ErrnoOf(GetLastError());
    return -1;
}

inline int fsync(int fd) {
    return _commit(fd);
}

inline int fchmod(int fd, mode_t mode) {
    (void)fd, (void)mode;  // no modes beyond read-only, which a new file does not have
    return 0;
}

inline decltype(stat::st_uid) geteuid() {
    return 0;  // the owner that stat reports for every file
}

inline char* realpath(const char* path, char* resolved) {
    return _fullpath(resolved, path, MAX_PATH);
}

#define _SC_PAGESIZE 30
inline long sysconf(int name) {
    (void)name;
    return 4096;
}

inline ssize_t copy_file_range(int from, off_t* fromAt, int to, off_t* toAt, std::size_t size,
                               unsigned flags) {
    (void)from, (void)fromAt, (void)to, (void)toAt, (void)size, (void)flags;
    errno = ENOSYS;  // copied through a buffer instead
    return -1;
}

inline int mkostemp(char* pattern, int flags) {
    (void)flags;  // no descriptors are inherited here
    return mkstemp(pattern);
}

// Windows' own rename refuses an existing target; POSIX replaces it in one step.
inline int ReplacingRename(const char* from, const char* to) {
    using namespace velmarik::files_posix;
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    errno = ErrnoOf(GetLastError());
    return -1;
}
#define rename(from, to) ReplacingRename(from, to)

namespace velmarik::files_posix {

// The volume and the file index: stat's inode number is always 0 on Windows.
inline bool SameFile(const char* a, const char* b) {
    auto identity = [](const char* path, BY_HANDLE_FILE_INFORMATION& info) {
        const HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        const bool got = GetFileInformationByHandle(h, &info) != 0;
        CloseHandle(h);
        return got;
    };
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return identity(a, first) && identity(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

}  // namespace velmarik::files_posix

#endif
