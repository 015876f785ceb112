// The store and other processes: one writer per folder, held for the life of the store and
// let go however the process ends; a second copy of the game refused before it plays; a
// folder the process may not write read as it is.

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "ChildProcess.h"
#include "PrefsFixture.h"

using pf::PlayerPrefs;

namespace {

// A child ended by a signal gives -1, so a crash or a kill cannot pass for one of the exit codes
// the tests expect.
int ExitCode(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

}  // namespace

// The folder is not made here, so the two children race to create it as well as to hold it. The
// race can fall either way, hence thirty tries, each in a folder of its own.
TEST_F(PrefsTest, TwoCopiesStartedTogetherOnAFreshFolderLeaveOneWriter) {
    for (int attempt = 0; attempt < 30; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        fs::path fresh = dir / std::to_string(attempt);
        ChildProcess a, b;
        ASSERT_TRUE(a.Start({PREFS_PROBE, "hold", fresh.string()}));
        ASSERT_TRUE(b.Start({PREFS_PROBE, "hold", fresh.string()}));
        const pid_t pidA = a.pid(), pidB = b.pid();
        std::string lineA = a.ReadLine(), lineB = b.ReadLine();
        // Comparing the two results with != is an exclusive or: both held and neither held fail
        // alike.
        ASSERT_TRUE((lineA == "held") != (lineB == "held")) << lineA << " / " << lineB;
        ChildProcess& winner = lineA == "held" ? a : b;
        ChildProcess& loser = lineA == "held" ? b : a;
        const std::string refusal = lineA == "held" ? lineB : lineA;
        const pid_t winnerPid = lineA == "held" ? pidA : pidB;
        EXPECT_EQ(refusal, "refused: " + fresh.string() + " is in use by another copy of the game (process " +
                               std::to_string(winnerPid) + ")");
        // The loser is waited for before the winner is told to end, so its exit code 4 belongs to
        // a refusal and not to a folder freed in the meantime.
        loser.CloseStdin();
        EXPECT_EQ(ExitCode(loser.Wait()), 4);
        winner.CloseStdin();
        EXPECT_EQ(ExitCode(winner.Wait()), 0);

        ASSERT_TRUE(PlayerPrefs::Open(fresh));
        // A "hold" child that gets the folder adds one to runs; 2 here would mean that the loser
        // had written as well.
        EXPECT_EQ(PlayerPrefs::GetInt("runs"), 1);
        PlayerPrefs::Close();
    }
    EXPECT_EQ(LogText().find("warning"), std::string::npos) << LogText();
    EXPECT_EQ(LogText().find("error"), std::string::npos) << LogText();
}

TEST_F(PrefsTest, TheFolderIsHeldWhileOpenAndLetGoHoweverTheHolderEnds) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("runs", 10);
    {
        ChildProcess other;
        ASSERT_TRUE(other.Start({PREFS_PROBE, "hold", dir.string()}));
        EXPECT_EQ(other.ReadLine(), "refused: " + dir.string() +
                                        " is in use by another copy of the game (process " +
                                        std::to_string(getpid()) + ")");
        other.CloseStdin();
        EXPECT_EQ(ExitCode(other.Wait()), 4);
    }
    // Still 10: a child that had got in would have made it 11.
    EXPECT_EQ(PlayerPrefs::GetInt("runs"), 10);
    PlayerPrefs::Close();

    // Closed here, the folder is free; a holder killed outright frees it too.
    ChildProcess holder;
    ASSERT_TRUE(holder.Start({PREFS_PROBE, "hold", dir.string()}));
    ASSERT_EQ(holder.ReadLine(), "held");
    EXPECT_FALSE(PlayerPrefs::Open(dir));
    EXPECT_NE(PlayerPrefs::HeldElsewhere().find("in use by another copy of the game"), std::string::npos);
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    PlayerPrefs::SetInt("runs", 99);  // ignored: this process does not hold the folder
    holder.Kill();
    // Kill does not wait for the process to be gone; without this Wait the Open below could still
    // find the folder held.
    holder.Wait();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::HeldElsewhere(), "");
    // 10 from this process plus 1 from the killed holder, whose run was already stored when it
    // said "held". 99 or more would mean that the set made without the folder had been kept back
    // and written later.
    EXPECT_EQ(PlayerPrefs::GetInt("runs"), 11);
}

TEST_F(PrefsTest, AFolderThatCannotBeWrittenIsReadAsItIs) {
    struct Case {
        const char* name;
        bool liveLog;  // left by a holder that was killed, so the latest sets are only in the log
        bool store;
    };
    const Case cases[] = {
        {"closed store", false, true}, {"store with a live log", true, true}, {"no store", false, false}};
    // 0755 lets other users pass through root and, below, through dir, so the mode of the
    // innermost folder is what limits the reader.
    fs::permissions(root, fs::perms(0755));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path sub = dir / c.name;
        fs::create_directories(sub);
        fs::permissions(dir, fs::perms(0755));
        if (c.store) {
            ChildProcess holder;
            ASSERT_TRUE(holder.Start({PREFS_PROBE, "hold", sub.string()}));
            ASSERT_EQ(holder.ReadLine(), "held");
            // A killed holder leaves its log behind, while one that ends by itself when stdin
            // closes does not. The assertion below checks that the case really has the files it is
            // meant to test.
            if (c.liveLog) holder.Kill();
            holder.CloseStdin();
            holder.Wait();
            ASSERT_EQ(fs::exists(sub / "prefs.db-wal"), c.liveLog);
        }
        std::map<std::string, std::string> before;
        for (const std::string& name : Names(sub)) before[name] = ReadFile(sub / name);
        // Without write permission on the folder no entry can be made, renamed or removed in it,
        // so no lock or log can appear beside the store. The files keep their own modes.
        fs::permissions(sub, fs::perms(0555));

        ChildProcess reader;
        ASSERT_TRUE(reader.Start({PREFS_PROBE, "read", sub.string(), "runs", "probe"}, true));
        int status = reader.Wait();
        reader.ReadRest();
        // Restored before the assertion, because a failed ASSERT returns at once and would leave a
        // folder whose entries cannot be removed.
        fs::permissions(sub, fs::perms(0755));
        ASSERT_EQ(ExitCode(status), 0) << reader.output;
        const std::string& out = reader.output;
        if (c.store) {
            // runs=1 was stored by the holder, so with a live log it proves that the log is read
            // too. The key probe was not stored before, so it reads as the default -1.
            EXPECT_NE(out.find("open 1 writable 0\nruns=1\nprobe=-1\n"), std::string::npos) << out;
            EXPECT_NE(out.find("cannot write in " + sub.string() + ": Permission denied; " + sub.string() +
                               "/prefs.db is read as it is and settings will not be saved"),
                      std::string::npos)
                << out;
        } else {
            EXPECT_NE(out.find("open 0 writable 0\nruns=-1\n"), std::string::npos) << out;
        }
        // A store that merely cannot be written must not be taken for a damaged one.
        EXPECT_EQ(out.find("not a readable database"), std::string::npos) << out;
        EXPECT_EQ(CountOf(out, "\"probe\" is not saved"), 1) << out;
        // Nothing moved, made or changed.
        std::map<std::string, std::string> after;
        for (const std::string& name : Names(sub)) after[name] = ReadFile(sub / name);
        // Names and bytes are compared together, so an extra file fails as surely as a changed
        // one.
        EXPECT_EQ(after, before);
    }
}

TEST_F(PrefsTest, ASecondCopyOfTheGameStopsBeforeItPlays) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("WinCount", 663);
    ChildProcess game;
    ASSERT_TRUE(game.Start(
        {PAWNFALL_BINARY, "--headless", "--match", "--frames", "50", "--data-dir", dir.string()}, true));
    int status = game.Wait();
    game.ReadRest();
    EXPECT_EQ(ExitCode(status), 1);
    // The whole output is compared, so the refusal must be the one thing the game prints.
    EXPECT_EQ(game.output, "pawnfall: " + dir.string() + " is in use by another copy of the game (process " +
                               std::to_string(getpid()) + "); quit it or pass another --data-dir\n");
    PlayerPrefs::Close();
    // Closed and opened again so that the checks below read what the folder holds.
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("WinCount"), 663);
    EXPECT_FALSE(PlayerPrefs::HasKey("LastSelectedSpawnPosition"));  // it never started a round
    PlayerPrefs::Close();

    // Headless runs without a data folder play in a scratch folder of their own, even while
    // the player's folder is held.
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied into a string because setenv may invalidate the pointer getenv gave; nullopt keeps an
    // unset variable apart from an empty one.
    const std::optional<std::string> saved = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    // The children inherit this, so the player's default folder becomes root/pawnfall, which the
    // next line holds. A bot that went there would be refused.
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    ASSERT_TRUE(PlayerPrefs::Open(root / "pawnfall"));
    ChildProcess bots[2];
    // Both are started before either is waited for, with the same seed, so a scratch folder shared
    // between them would show up as a refusal.
    for (ChildProcess& bot : bots)
        ASSERT_TRUE(
            bot.Start({PAWNFALL_BINARY, "--headless", "--match", "--frames", "50", "--seed", "1"}, true));
    for (ChildProcess& bot : bots) {
        int s = bot.Wait();
        bot.ReadRest();
        EXPECT_EQ(ExitCode(s), 0) << bot.output;
        EXPECT_EQ(bot.output.find("in use"), std::string::npos) << bot.output;
    }
    if (saved)
        setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
