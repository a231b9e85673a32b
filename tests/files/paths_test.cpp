#include "files/paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "files/game_log.h"
#include "files/pgn.h"
#include "files/position_file.h"
#include "files_fixture.h"
#include "rules/fen.h"

namespace velmarik {
namespace {

class Paths : public test::TempDir {
  protected:
    void SetUp() override {
        TempDir::SetUp();
        Put("Home/x/a.pos", "a");
        Put("pos.txt", "p");
        Put("twins/ab", "1");
        Put("twins/aB", "2");
        Put("twins/AB", "3");
        Put("twins/bb", "4");
        Put("twins/bB", "5");
    }
};

TEST_F(Paths, ResolvesEachComponentRegardlessOfCase) {
    struct Case {
        const char* Typed;
        const char* Resolved;
    };
    const Case cases[] = {
        {"/HOME/X/A.POS", "/Home/x/a.pos"},
        {"/home/x/a.pos", "/Home/x/a.pos"},
        {"/Home/x/a.pos", "/Home/x/a.pos"},
        {"/POS.TXT", "/pos.txt"},
        // A new file, or one in a new folder, keeps the typed spelling from there on.
        {"/HOME/X/NEW.POS", "/Home/x/NEW.POS"},
        {"/NEW/X/A.POS", "/NEW/X/A.POS"},
        // Several entries that differ only in case: the exact one, else the first in sorted order.
        {"/TWINS/aB", "/twins/aB"},
        {"/TWINS/Ab", "/twins/AB"},
        {"/TWINS/BB", "/twins/bB"},
        {"/HOME/./X/../X/A.POS", "/Home/./x/../x/a.pos"},
        {"/HOME//X/", "/Home//x/"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolvePath(Dir + c.Typed), Dir + c.Resolved) << c.Typed;
}

TEST_F(Paths, ResolvesRelativeToTheWorkingDirectory) {
    const std::string saved = std::filesystem::current_path();
    ASSERT_EQ(chdir(Dir.c_str()), 0);
    EXPECT_EQ(ResolvePath("POS.TXT"), "pos.txt");
    EXPECT_EQ(ResolvePath("HOME/X/A.POS"), "Home/x/a.pos");
    EXPECT_EQ(ResolvePath("./HOME/X/B.POS"), "./Home/x/B.POS");
    EXPECT_EQ(ResolvePath(""), "");
    ASSERT_EQ(chdir(saved.c_str()), 0);
}

TEST_F(Paths, SameFileByDeviceAndInode) {
    ASSERT_EQ(link(PathOf("pos.txt").c_str(), PathOf("Home/other").c_str()), 0);
    EXPECT_TRUE(IsSameFile(PathOf("pos.txt"), PathOf("Home/x/../other")));
    EXPECT_TRUE(IsSameFile(PathOf("pos.txt"), PathOf("./pos.txt")));
    EXPECT_FALSE(IsSameFile(PathOf("pos.txt"), PathOf("Home/x/a.pos")));
    EXPECT_FALSE(IsSameFile(PathOf("pos.txt"), PathOf("missing")));
    EXPECT_FALSE(IsSameFile(PathOf("missing"), PathOf("missing")));
}

TEST_F(Paths, OnlyRegularFilesOpen) {
    MakeDir("dir");
    MakeFifo("fifo");
    struct Case {
        std::string Path;
        const char* Error;  // empty when the file opens
    };
    const Case cases[] = {
        {PathOf("pos.txt"), ""},
        {PathOf("dir"), "NAME: keine normale Datei"},
        {PathOf("fifo"), "NAME: keine normale Datei"},
        {"/dev/null", "NAME: keine normale Datei"},
        {PathOf("missing"), "NAME: No such file or directory"},
    };
    constexpr int kWriting = O_WRONLY | O_CREAT | O_TRUNC;
    for (const Case& c : cases) {
        std::string error;
        const File file = OpenRegularFile(c.Path, O_RDONLY, "NAME", error);
        EXPECT_EQ(file.IsOpen(), c.Error[0] == '\0') << c.Path;
        EXPECT_EQ(error, c.Error) << c.Path;
    }
    // Writing: a FIFO without a reader would otherwise wait for one for ever.
    for (const char* name : {"dir", "fifo"}) {
        std::string error;
        EXPECT_FALSE(OpenRegularFile(PathOf(name), kWriting, "NAME", error).IsOpen()) << name;
        EXPECT_EQ(error, "NAME: keine normale Datei") << name;
    }
    std::string error;
    EXPECT_FALSE(OpenRegularFile(PathOf("nodir/x"), kWriting, "X", error).IsOpen());
    EXPECT_EQ(error, "X: No such file or directory");
    File file = OpenRegularFile(PathOf("pos.txt"), kWriting, "X", error);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(Get("pos.txt"), "") << "an existing file is replaced";
}

// In a shared sticky folder (as /tmp is), links that another user planted there make none of the files
// the program writes reach elsewhere: the log, the record and a saved position are refused and say so,
// and the file behind the link is as it was, or, behind a dangling link, not made.
TEST_F(Paths, AnotherUsersLinkInASharedFolderIsNotWrittenThrough) {
    if (geteuid() != 0) GTEST_SKIP() << "links of another user can only be made as root";
    constexpr uid_t kOtherUser = 65534;
    Put("victim", "mine\n");
    MakeDir("shared");
    const auto plant = [&](const std::string& name, const std::string& target) {
        ASSERT_EQ(symlink(PathOf(target).c_str(), PathOf("shared/" + name).c_str()), 0);
        ASSERT_EQ(lchown(PathOf("shared/" + name).c_str(), kOtherUser, static_cast<gid_t>(-1)), 0);
    };
    plant("partie.txt", "victim");
    plant("partie.pgn", "made.pgn");
    plant("STELLUNG", "victim");
    ASSERT_EQ(chmod(PathOf("shared").c_str(), 01777), 0);

    GameLog log;
    EXPECT_FALSE(OpenGameLog(log, PathOf("shared/partie.txt")));
    EXPECT_EQ(log.Error, PathOf("shared/partie.txt") + ": fremder Link");
    PgnRecord record;
    record.Path = PathOf("shared/partie.pgn");
    StartPgnGame(record, {});
    AddPgnMove(record, "e4");
    EXPECT_FALSE(FlushPgnRecord(record));
    EXPECT_EQ(record.Error, PathOf("shared/partie.pgn") + ": fremder Link");
    Position pos;
    std::string error;
    ASSERT_TRUE(SetFromFen(pos, kStartFen, error)) << error;
    EXPECT_FALSE(WritePositionFile(pos, false, PathOf("shared/STELLUNG"), error));
    EXPECT_EQ(error, PathOf("shared/STELLUNG") + ": fremder Link");
    EXPECT_EQ(Get("victim"), "mine\n");
    EXPECT_FALSE(Exists("made.pgn"));

    // The user's own link there is followed.
    ASSERT_EQ(lchown(PathOf("shared/partie.txt").c_str(), geteuid(), static_cast<gid_t>(-1)), 0);
    EXPECT_TRUE(OpenGameLog(log, PathOf("shared/partie.txt"))) << log.Error;
    CloseGameLog(log);
}

}  // namespace
}  // namespace velmarik
