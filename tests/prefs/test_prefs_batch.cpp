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
        // Nothing is in the file until the outer batch ends, the inner one included.
        EXPECT_EQ(RowCount(File()), 0);
    }
    EXPECT_EQ(RowCount(File()), 3);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 40);
    EXPECT_EQ(PlayerPrefs::GetInt("price"), 60);
}

TEST_F(PrefsTest, BatchThatCannotBeSavedLeavesEveryValueAsBefore) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("coins", 10);
    {
        RawDb other(File());
        ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
        {
            PlayerPrefs::Batch group;
            PlayerPrefs::SetInt("coins", 20);
            PlayerPrefs::SetString("board", "[{}]");
        }
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 10);
        EXPECT_FALSE(PlayerPrefs::HasKey("board"));
        EXPECT_NE(LogText().find("none of them is saved"), std::string::npos) << LogText();
        other.Exec("ROLLBACK");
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
