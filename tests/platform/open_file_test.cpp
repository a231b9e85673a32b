// Links in shared folders followed only as the kernel's protected-symlinks rule would follow them, and
// opens that never wait: for the files the program writes (through OpenRegularFile) and for the printer.
#include "platform/open_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/platform.h"

namespace velmarik {
namespace {

constexpr uid_t kOtherUser = 65534;  // nobody

class SharedFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmarik-open-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
        Put(Dir + "/victim", "mine\n");
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }

    // A folder in Dir with `mode`, owned by `owner`, holding `name` as a link to `target` owned by
    // `linkOwner`.
    std::string Folder(mode_t mode, uid_t owner, const std::string& target, uid_t linkOwner,
                       const std::string& name = "partie.txt") {
        const std::string folder = Dir + "/f" + std::to_string(++Folders);
        EXPECT_EQ(mkdir(folder.c_str(), 0755), 0);
        EXPECT_EQ(symlink(target.c_str(), (folder + "/" + name).c_str()), 0);
        EXPECT_EQ(lchown((folder + "/" + name).c_str(), linkOwner, static_cast<gid_t>(-1)), 0);
        EXPECT_EQ(chown(folder.c_str(), owner, static_cast<gid_t>(-1)), 0);
        EXPECT_EQ(chmod(folder.c_str(), mode), 0);
        return folder + "/" + name;
    }
    static void Put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string Get(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Dir;
    int Folders = 0;
};

// As root, so that another user's link can be made: the case the rule is for.
TEST_F(SharedFolder, ALinkIsFollowedOnlyWhereTheKernelRuleWould) {
    if (geteuid() != 0) GTEST_SKIP() << "links of another user can only be made as root";
    const uid_t me = geteuid();
    struct Case {
        const char* Name;
        mode_t Mode;
        uid_t FolderOwner, LinkOwner;
        bool Followed;
    };
    const Case cases[] = {
        {"another's link in a sticky world-writable folder", 01777, me, kOtherUser, false},
        {"our own link there", 01777, me, me, true},
        {"a link of the folder's owner", 01777, kOtherUser, kOtherUser, true},
        {"another's link in a folder that is not sticky", 0777, me, kOtherUser, true},
        {"another's link in a folder only its owner writes", 01755, me, kOtherUser, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string link = Folder(c.Mode, c.FolderOwner, Dir + "/victim", c.LinkOwner);
        EXPECT_EQ(MayFollowLink(link), c.Followed);
        const OpenedFile opened = OpenRegularFile(link, O_WRONLY | O_CREAT | O_APPEND);
        EXPECT_EQ(opened.Refusal, c.Followed ? OpenRefusal::kNone : OpenRefusal::kForeignLink);
        EXPECT_EQ(opened.Handle.IsOpen(), c.Followed);
        // A dangling one makes no file at its target where it is not followed.
        const std::string target = Dir + "/made-" + std::to_string(Folders);
        const std::string dangling = Folder(c.Mode, c.FolderOwner, target, c.LinkOwner, "partie.pgn");
        const OpenedFile made = OpenRegularFile(dangling, O_RDWR | O_CREAT);
        EXPECT_EQ(made.Refusal, c.Followed ? OpenRefusal::kNone : OpenRefusal::kForeignLink);
        EXPECT_EQ(std::filesystem::exists(target), c.Followed);
    }
    // The printer: nothing appended through another's link, and the message can say why.
    Platform p;
    p.Printer.Path = Folder(01777, me, Dir + "/victim", kOtherUser, "LPT1");
    EXPECT_FALSE(PrintLine(p, "Be2-e4"));
    EXPECT_TRUE(p.Printer.ForeignLink);
    EXPECT_EQ(Get(Dir + "/victim"), "mine\n");
    p.Printer.Path = Folder(01777, me, Dir + "/victim", me, "LPT1");
    EXPECT_TRUE(PrintLine(p, "Be2-e4"));
    EXPECT_FALSE(p.Printer.ForeignLink);
    EXPECT_EQ(Get(Dir + "/victim"), "mine\nBe2-e4\r\n");
}

TEST_F(SharedFolder, NoOpenWaitsOnAFifo) {
    const std::string fifo = Dir + "/LPT1";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    alarm(10);  // a blocked open would hold the test for good
    // The printer without a reader is not ready, at once.
    Platform p;
    p.Printer.Path = fifo;
    EXPECT_FALSE(PrintLine(p, "Be2-e4"));
    EXPECT_FALSE(p.Printer.ForeignLink);
    EXPECT_EQ(OpenRegularFile(fifo, O_RDWR | O_CREAT).Refusal, OpenRefusal::kNotRegular);
    EXPECT_EQ(OpenRegularFile(fifo, O_RDONLY).Refusal, OpenRefusal::kNotRegular);
    // With a reader the line goes through.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(PrintLine(p, "Be2-e4"));
    char line[16] = {};
    EXPECT_EQ(read(reader, line, sizeof line), 8);
    EXPECT_EQ(std::string(line, 8), "Be2-e4\r\n");
    close(reader);
    alarm(0);
}

bool IsOpenDescriptor(int fd) {
    return fcntl(fd, F_GETFD) != -1;
}

TEST_F(SharedFolder, AFileIsClosedOnceByItsLastOwner) {
    File first = OpenRegularFile(Dir + "/victim", O_RDONLY).Handle;
    ASSERT_TRUE(first.IsOpen());
    const int fd = first.Fd();
    File second = std::move(first);
    EXPECT_TRUE(first == nullptr);
    EXPECT_EQ(second.Fd(), fd);
    EXPECT_TRUE(IsOpenDescriptor(fd));
    {
        const File third = std::move(second);
        EXPECT_TRUE(second == nullptr);
    }
    EXPECT_FALSE(IsOpenDescriptor(fd)) << "closed with its last owner";
    // Taking over another file closes the one held.
    File held = OpenRegularFile(Dir + "/victim", O_RDONLY).Handle;
    const int heldFd = held.Fd();
    held = OpenRegularFile(Dir + "/victim", O_RDONLY).Handle;
    EXPECT_TRUE(held.IsOpen());
    ASSERT_NE(held.Fd(), heldFd);  // opened before the one held was let go
    EXPECT_FALSE(IsOpenDescriptor(heldFd));
    EXPECT_TRUE(held.Close());
    EXPECT_TRUE(held == nullptr);
    EXPECT_TRUE(held.Close()) << "closing nothing is no failure";
}

TEST(File, ALostWriteIsReportedByClose) {
    File full(std::fopen("/dev/full", "w"));
    if (full == nullptr) GTEST_SKIP() << "/dev/full is not there";
    std::FILE* stream = full.Stream("w");
    ASSERT_NE(stream, nullptr);
    std::fputs("e2e4\n", stream);  // buffered: lost only when the stream is flushed at the close
    EXPECT_FALSE(full.Close());
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_TRUE(full == nullptr);
}

TEST_F(SharedFolder, OnlyARegularFileIsEmptiedByTruncation) {
    // Another user's link is refused before anything is opened, so its target keeps what it holds.
    if (geteuid() == 0) {
        const std::string link = Folder(01777, geteuid(), Dir + "/victim", kOtherUser);
        EXPECT_EQ(OpenRegularFile(link, O_WRONLY | O_CREAT | O_TRUNC).Refusal, OpenRefusal::kForeignLink);
        EXPECT_EQ(Get(Dir + "/victim"), "mine\n");
    }
    const OpenedFile own = OpenRegularFile(Dir + "/victim", O_WRONLY | O_CREAT | O_TRUNC);
    EXPECT_EQ(own.Refusal, OpenRefusal::kNone);
    EXPECT_EQ(Get(Dir + "/victim"), "");
}

}  // namespace
}  // namespace velmarik
