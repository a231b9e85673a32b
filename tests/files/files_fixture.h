// A fresh directory per test, removed afterwards, with helpers to put files into it and read them back.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace velmarik::test {

class TempDir : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmarik-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }

    std::string PathOf(const std::string& relative) const { return Dir + "/" + relative; }

    void Put(const std::string& relative, const std::string& content) const {
        const std::filesystem::path path = PathOf(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << content;
        ASSERT_TRUE(out.good()) << path;
    }
    void MakeDir(const std::string& relative) const { std::filesystem::create_directories(PathOf(relative)); }
    void MakeFifo(const std::string& relative) const { ASSERT_EQ(mkfifo(PathOf(relative).c_str(), 0600), 0); }

    std::string Get(const std::string& relative) const {
        std::ifstream in(PathOf(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(PathOf(relative)); }

    std::string Dir;
};

// A full disk, for as long as it lives: files of this process may grow to `bytes` and no further, and a write
// past it fails with EFBIG instead of raising SIGXFSZ. `Set` says whether the limit took.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) : Previous(std::signal(SIGXFSZ, SIG_IGN)) {
        if (getrlimit(RLIMIT_FSIZE, &Before) != 0) return;
        rlimit limit = Before;
        limit.rlim_cur = bytes;
        Set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        if (Set) setrlimit(RLIMIT_FSIZE, &Before);
        std::signal(SIGXFSZ, Previous);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool Set = false;

  private:
    rlimit Before{};
    void (*Previous)(int);
};

}  // namespace velmarik::test
