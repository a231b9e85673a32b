// What the fuzz targets share: a failed invariant that libFuzzer reports as a crash with its input, and
// the input as a temporary file for the readers that take a file name.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace velmarik::fuzz {

// Aborts, which libFuzzer reports with the input that led here.
[[noreturn]] inline void Fail(std::string_view what, std::string_view detail = {}) {
    std::fprintf(stderr, "invariant broken: %.*s%s%.*s\n", static_cast<int>(what.size()), what.data(),
                 detail.empty() ? "" : ": ", static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void Require(bool holds, std::string_view what, std::string_view detail = {}) {
    if (!holds) Fail(what, detail);
}

// The input written to a fresh file under TMPDIR (or /tmp), removed again at the end of the scope.
class TempFile {
  public:
    TempFile(const std::uint8_t* data, std::size_t size) {
        const char* dir = std::getenv("TMPDIR");
        Path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/velmarik-fuzz-XXXXXX";
        const int fd = mkstemp(Path.data());
        Require(fd >= 0, "cannot create a temporary file", Path);
        std::size_t written = 0;
        while (written < size) {
            const ssize_t n = write(fd, data + written, size - written);
            Require(n > 0, "cannot write the temporary file", Path);
            written += static_cast<std::size_t>(n);
        }
        close(fd);
    }
    ~TempFile() { unlink(Path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    std::string Path;
};

}  // namespace velmarik::fuzz
