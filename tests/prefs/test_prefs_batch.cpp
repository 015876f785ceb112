// Groups of Sets: seen at once, saved together, and after a kill either all there or none.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "PrefsFixture.h"

using pf::PlayerPrefs;

namespace {

int RowCount(const fs::path& file) {
    RawDb raw(file, SQLITE_OPEN_READONLY);
    return std::stoi(raw.Text("SELECT count(*) FROM prefs WHERE key IN ('coins', 'board', 'price')"));
}

// Runs `body` in a child process that is killed with SIGKILL where the body says so.
void InChild(const std::function<void()>& body) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
}

}  // namespace

TEST_F(PrefsTest, BatchIsReadAtOnceAndSavedWhenTheOutermostEnds) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    {
        PlayerPrefs::Batch outer;
        PlayerPrefs::SetInt("coins", 40);
        {
            PlayerPrefs::Batch inner;
            PlayerPrefs::SetString("board", "[]");
        }
        PlayerPrefs::SetInt("price", 60);
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 40);
        EXPECT_EQ(PlayerPrefs::GetString("board"), "[]");
    }
    // The store holds its file exclusively, so the rows are counted once it is closed; a
    // kill inside the batch (below) shows that nothing reaches the file before it ends.
    PlayerPrefs::Close();
    EXPECT_EQ(RowCount(File()), 3);
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 40);
    EXPECT_EQ(PlayerPrefs::GetInt("price"), 60);
}

TEST_F(PrefsTest, BatchThatCannotBeSavedLeavesEveryValueAsBefore) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("coins", 10);
    {
        // A full disk: the group's commit cannot grow the log.
        FileSizeLimit full(fs::file_size(File().string() + "-wal"));
        {
            PlayerPrefs::Batch group;
            PlayerPrefs::SetInt("coins", 20);
            PlayerPrefs::SetString("board", "[{}]");
        }
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 10);
        EXPECT_FALSE(PlayerPrefs::HasKey("board"));
        EXPECT_NE(LogText().find("cannot save a group of changes"), std::string::npos) << LogText();
    }
    // The store goes on normally afterwards.
    {
        PlayerPrefs::Batch group;
        PlayerPrefs::SetInt("coins", 30);
    }
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 30);
    EXPECT_FALSE(PlayerPrefs::HasKey("board"));
}

TEST_F(PrefsTest, KillInsideABatchKeepsNoneOfItAndAfterItKeepsAll) {
    InChild([&] {
        PlayerPrefs::Open(dir);
        PlayerPrefs::SetInt("coins", 100);
        PlayerPrefs::Batch group;
        PlayerPrefs::SetInt("coins", 50);
        PlayerPrefs::SetString("board", "[1]");
        kill(getpid(), SIGKILL);
    });
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 100);
    EXPECT_FALSE(PlayerPrefs::HasKey("board"));
    PlayerPrefs::Close();

    InChild([&] {
        PlayerPrefs::Open(dir);
        {
            PlayerPrefs::Batch group;
            PlayerPrefs::SetInt("coins", 50);
            PlayerPrefs::SetString("board", "[1]");
        }
        kill(getpid(), SIGKILL);
    });
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 50);
    EXPECT_EQ(PlayerPrefs::GetString("board"), "[1]");
}

// Replacing an unreadable row keeps a copy of it; inside a group the copy joins the group.
TEST_F(PrefsTest, BatchReplacingAnUnreadableRowKeepsItsCopy) {
    fs::create_directories(dir);
    {
        RawDb raw(File());
        raw.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
        raw.Exec("INSERT INTO prefs VALUES ('broken', 99, 1)");
    }
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    {
        PlayerPrefs::Batch group;
        PlayerPrefs::SetInt("broken", 2);
        PlayerPrefs::SetInt("coins", 5);
    }
    EXPECT_EQ(PlayerPrefs::GetInt("broken"), 2);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("broken"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);
    PlayerPrefs::Close();
    RawDb raw(File());
    EXPECT_EQ(raw.Text("SELECT key || ':' || type || ':' || value FROM prefs_aside"), "broken:99:1");
}
