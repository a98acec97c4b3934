/*
 * Exercises a key-value store kept in an SQLite file, from plain reads and writes to files that
 * are damaged, locked, unwritable or shared between processes. The tests judge the store from
 * several sides: its own getters and return values, a separate raw SQLite connection, the file's
 * bytes on disk and the captured log. Where a process has to be killed, lose its rights or run out
 * of disk, that happens in a child, and the parent then reopens the file to see what was kept.
 * Tests that damage or restrict a file case by case take a fresh folder per case, so that no
 * moved-aside file or mode from one case reaches the next.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <climits>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"
#include "support/KilledChild.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, with no error, so a comparison of two
// such reads would pass. Binary mode keeps the bytes exact for the before-and-after checks.
std::string ReadWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content. The stream closes as the function returns, so a store opened
// afterwards sees all the bytes. The parent folder must already exist.
void WriteWholeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// Runs one pragma or statement on its own connection; the first cell of the first row.
std::string QueryRaw(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // Stays in place when the open, the prepare or the first step gives no row, so a comparison
    // with an expected text fails with a readable value.
    std::string cell = "(failed)";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            // SQLite hands an integer cell out as text too, which is why callers compare counts
            // with strings such as "2". The text belongs to the statement and has to be copied
            // before the finalize below.
            cell = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        // Finalizing a null statement does nothing, so this also covers a failed prepare.
        sqlite3_finalize(statement);
    }
    // Needed even after a failed open, since SQLite usually returns a handle then as well.
    sqlite3_close(db);
    return cell;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own folder member
// and its own log capture.
class PrefStoreTest : public ::testing::Test {
protected:
    // Many tests provoke errors on purpose; these are checked through the capture and kept off the
    // console. TearDown switches the console back on for whatever runs next.
    void SetUp() override { Log::SetConsoleEnabled(false); }
    void TearDown() override { Log::SetConsoleEnabled(true); }

    fs::path StoreFile() const { return PrefStore::FileIn(folder.Path()); }

    // Outlives the stores that tests open on it, because those are locals of the test body and the
    // fixture is destroyed only after the body has ended.
    test::TempFolder folder;
    // Entries add up over a test, so tests call Clear() just before the step whose messages they
    // want to count.
    LogCapture log;
};

// Runs the whole basic interface on one store: defaults, limits of int, awkward keys and texts, a
// change of type and deletion. The log must stay free of warnings and errors throughout.
TEST_F(PrefStoreTest, StoresIntsAndStringsAndGivesDefaultsForMissingKeys) {
    PrefStore store(StoreFile());
    EXPECT_EQ(store.Path(), folder.Path() / "prefs.db");
    EXPECT_TRUE(store.IsPersistent());

    EXPECT_FALSE(store.HasKey("playerCash"));
    EXPECT_EQ(store.GetInt("playerCash", 25000), 25000);
    EXPECT_EQ(store.GetString("CameraMode", "TPV"), "TPV");

    // Covers both ends of the int range and the empty key, which counts as a key like any other.
    const std::vector<std::pair<std::string, int>> ints = {
        {"playerCash", 25000}, {"neg", -42}, {"min", INT_MIN}, {"max", INT_MAX}, {"", 7}};
    for (const auto& [key, value] : ints) store.SetInt(key, value);
    for (const auto& [key, value] : ints) {
        EXPECT_TRUE(store.HasKey(key)) << key;
        // The default of 1 equals none of the stored values, so a read that fell back to it would
        // show.
        EXPECT_EQ(store.GetInt(key, 1), value) << key;
    }

    // Bound parameters: quotes and SQL in keys and values are plain data.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"CameraMode", "FPV"},
        {"empty", ""},
        {"it's'; DROP TABLE prefs; --", "Robert'); DELETE FROM prefs; --"},
        {"carData-ND5", R"({"carId":"ND5","isBought":true})"},
        {"unicode",
         "Stra\xc3\x9f"
         "e \xe2\x9c\x93"},
        {"nul inside", std::string("a\0b", 3)},
    };
    // The unicode text has to stay split into two literals: a hex escape takes in every hex digit
    // that follows, and the "e" after \x9f is one. The value with a NUL is built with its length
    // of 3, so a store that stopped at the NUL would return "a" and fail below.
    for (const auto& [key, value] : strings) store.SetString(key, value);
    for (const auto& [key, value] : strings) EXPECT_EQ(store.GetString(key, "default"), value) << key;
    EXPECT_EQ(store.GetInt("playerCash"), 25000) << "still there after the SQL-looking writes";

    // A key changes type when written with the other setter.
    store.SetString("neg", "now text");
    EXPECT_EQ(store.GetString("neg"), "now text");
    store.SetInt("CameraMode", 3);
    EXPECT_EQ(store.GetInt("CameraMode"), 3);
    EXPECT_EQ(store.GetString("CameraMode"), "3") << "an int reads as its decimal text";

    // One key exists and the other does not. Deleting the missing one must pass silently, as the
    // log counts at the end confirm.
    store.DeleteKey("playerCash");
    store.DeleteKey("never-written");
    EXPECT_FALSE(store.HasKey("playerCash"));
    EXPECT_EQ(store.GetInt("playerCash", 10), 10);
    EXPECT_TRUE(store.HasKey("max"));

    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

// Only text that is entirely a decimal int converts. Blanks, a plus sign, a fraction, a hex prefix
// or trailing letters all give the caller's default, and so does 2147483648, which is one above
// INT_MAX.
TEST_F(PrefStoreTest, GetIntConvertsCleanIntegerTextAndRejectsTheRestWithAnError) {
    struct Case {
        std::string text;
        bool clean;
        int expected;
    };
    const std::vector<Case> cases = {
        {"42", true, 42},  {"-7", true, -7},    {"2147483647", true, INT_MAX},
        {"abc", false, 0}, {"12abc", false, 0}, {" 12", false, 0},
        {"12 ", false, 0}, {"", false, 0},      {"2147483648", false, 0},
        {"1.5", false, 0}, {"+3", false, 0},    {"0x10", false, 0},
    };
    PrefStore store(StoreFile());
    for (const Case& c : cases) {
        // The text is part of the key, so each case has its own key and the error can be matched
        // to the case that caused it.
        const std::string key = "stored-as-text:" + c.text;
        store.SetString(key, c.text);
        // Clears after the write, so that the errors counted below come from GetInt alone.
        log.Clear();
        // No case expects -99, so this result can only be the default.
        const int value = store.GetInt(key, -99);
        if (c.clean) {
            EXPECT_EQ(value, c.expected) << c.text;
            EXPECT_EQ(log.Count(LogLevel::Error), 0u) << c.text;
        } else {
            EXPECT_EQ(value, -99) << "default for \"" << c.text << "\"";
            EXPECT_TRUE(log.Contains(LogLevel::Error, key)) << "error names the key for \"" << c.text << "\"";
        }
    }
}

// The inner scope closes the first store before anything is checked, so the later reads must come
// from disk and not from a live object.
TEST_F(PrefStoreTest, ValuesPersistAcrossReopenInWalMode) {
    {
        PrefStore store(StoreFile());
        store.SetInt("saveFileVersion", 2);
        store.SetString("CurrentCarID", "ND5");
        store.SetInt("deleted", 1);
        store.DeleteKey("deleted");
    }
    // WAL mode is recorded in the database file itself, so an unrelated connection reports it
    // after the store has closed.
    EXPECT_EQ(QueryRaw(StoreFile(), "PRAGMA journal_mode"), "wal");
    // Three keys were written and one was deleted, which leaves two rows.
    EXPECT_EQ(QueryRaw(StoreFile(), "SELECT count(*) FROM prefs"), "2");

    PrefStore reopened(StoreFile());
    EXPECT_TRUE(reopened.MovedAsidePath().empty());
    EXPECT_EQ(reopened.GetInt("saveFileVersion"), 2);
    EXPECT_EQ(reopened.GetString("CurrentCarID"), "ND5");
    EXPECT_FALSE(reopened.HasKey("deleted"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// A child process writes in a loop and reports each value after its setter
// returned; it is killed without warning at a different point each round. Every
// reported value must be there afterwards, in a file that passes its integrity check.
TEST_F(PrefStoreTest, EveryReturnedWriteSurvivesSigkill) {
    const std::string blob(300, 'x');
    std::vector<int> reported;
    // The number of reports after which each round's child is killed; 0 allows the kill before any
    // write has been reported.
    const int killAfterReports[] = {0, 1, 40, 250};
    // The first value the next child writes. It moves on each round while the file stays, so later
    // rounds also check that earlier writes outlive further kills.
    int firstValue = 0;
    for (const int killAfter : killAfterReports) {
        const auto child = test::RunAndKill<int>({killAfter, 0}, [&](const test::ReportPipe<int>& pipe) {
            PrefStore store(StoreFile());
            // Has no end condition: the loop runs until the kill.
            for (int i = firstValue;; ++i) {
                store.SetInt("value-" + std::to_string(i), i);
                if (i % 10 == 0) store.SetString("blob-" + std::to_string(i), blob + std::to_string(i));
                // Sent only after the setters have returned, so a reported multiple of 10 vouches
                // for its blob as well as for its int.
                pipe.Send(i);
            }
        });
        // Reports still in the pipe at the kill were returned writes too.
        reported.insert(reported.end(), child.reports.begin(), child.reports.end());
        ASSERT_TRUE(child.DiedOfSigkill()) << "the child died of something else";

        // Runs on the file just as the kill left it, before a PrefStore has had a chance to repair
        // or move anything.
        ASSERT_EQ(QueryRaw(StoreFile(), "PRAGMA integrity_check"), "ok") << "after kill at " << killAfter;
        PrefStore store(StoreFile());
        EXPECT_TRUE(store.MovedAsidePath().empty());
        for (const int v : reported) {
            // Values start at 0, so the default of -1 cannot pass for a stored one.
            ASSERT_EQ(store.GetInt("value-" + std::to_string(v), -1), v) << "lost reported write " << v;
            if (v % 10 == 0) {
                ASSERT_EQ(store.GetString("blob-" + std::to_string(v)), blob + std::to_string(v));
            }
        }
        // The killed child may have written a little past its last report. Skipping ahead keeps
        // the next round off those keys: after a last report of 41 it starts at 1041. With no
        // reports yet, the start stays where it was.
        firstValue = reported.empty() ? firstValue : reported.back() + 1000;
    }
    // The sum of the kill points, 0 + 1 + 40 + 250, as each round must deliver at least the
    // reports it waited for.
    EXPECT_GE(reported.size(), 291u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

/// Leaves a store with many keys on disk (several pages, WAL checkpointed).
void WriteFilledStore(const fs::path& file) {
    PrefStore store(file);
    // Declared after the store and therefore destroyed before it: the group closes first, then the
    // store, which leaves the finished file for the caller to damage.
    PrefStore::WriteGroup group(store);  // one sync instead of 400
    // Each value is one letter repeated 100 times, picked by the key's number: key-0 holds a's,
    // key-27 holds b's. Later tests recompute this to tell an intact row from a mixed-up one.
    for (int i = 0; i < 400; ++i) store.SetString("key-" + std::to_string(i), std::string(100, 'a' + i % 26));
}

// Each case leaves a file the store cannot use as it stands. The store must keep that file under a
// new name, say so in the log and go on with a fresh, persistent one.
TEST_F(PrefStoreTest, DamagedFileIsMovedAsideWithAnErrorAndAFreshStoreWorks) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const std::vector<Case> cases = {
        {"garbage text",
         [](const fs::path& file) {
             WriteWholeFile(file, std::string(5000, '#') + " this is not a database");
             // A journal left beside the bad file has to move along with it; next to the fresh
             // database it would belong to the wrong file. The append works on a temporary path,
             // so `file` itself stays unchanged.
             WriteWholeFile(fs::path(file) += "-wal", "stale journal");
         }},
        {"truncated database",
         [](const fs::path& file) {
             WriteFilledStore(file);
             fs::resize_file(file, fs::file_size(file) / 2);
         }},
        {"scribbled pages",
         [](const fs::path& file) {
             WriteFilledStore(file);
             std::string bytes = ReadWholeFile(file);
             // Overwrites 600 bytes from offset 12288, the start of the fourth 4096-byte page. The
             // header on the first page stays intact, so the file still looks like a database at
             // first glance.
             for (std::size_t i = 3 * 4096; i < 3 * 4096 + 600 && i < bytes.size(); ++i) bytes[i] = '\xA5';
             WriteWholeFile(file, bytes);
         }},
        {"prefs table of another layout",
         [](const fs::path& file) {
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             // A valid SQLite file whose table has the right name but lacks the key and value
             // columns.
             sqlite3_exec(db, "CREATE TABLE prefs(name TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"someone else's database",
         [](const fs::path& file) {
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             // Also a valid database, this time with no prefs table at all. It must be set aside
             // and kept, not have a table added to it.
             sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder caseFolder;
        const fs::path file = PrefStore::FileIn(caseFolder.Path());
        c.damage(file);
        // Taken before the store opens the file, as the reference for the moved-aside copy.
        const std::string damagedBytes = ReadWholeFile(file);
        const bool hadWal = fs::exists(fs::path(file) += "-wal");
        log.Clear();

        {
            PrefStore store(file);
            const fs::path aside = fs::path(file) += ".corrupt-1";
            EXPECT_EQ(store.MovedAsidePath(), aside);
            // Compared as a whole: printing binary pages on failure helps nobody.
            EXPECT_TRUE(ReadWholeFile(aside) == damagedBytes) << "the damaged file is kept as it was";
            // Only the garbage case writes a journal file of its own, hence the fixed text
            // expected here.
            if (hadWal) {
                EXPECT_EQ(ReadWholeFile(fs::path(aside) += "-wal"), "stale journal");
            }
            ASSERT_GE(log.Count(LogLevel::Error), 1u);
            // The message about the move has to be the first one logged, ahead of the one about
            // the salvage.
            const std::string message = log.Entries().front().message;
            // The closing quote matters: the moved-aside path begins with the same characters, so
            // without the quote it alone would satisfy this search. The message has to name both
            // paths.
            EXPECT_NE(message.find(file.string() + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(aside.string()), std::string::npos) << message;
            EXPECT_TRUE(log.Contains(LogLevel::Error, "salvaged")) << "what was rescued is said";

            EXPECT_TRUE(store.IsPersistent());
            EXPECT_TRUE(store.Salvage().damaged);
            store.SetInt("fresh", 1);
        }
        // The second open must be silent, which shows that the replacement is a sound store and
        // that the damage is dealt with once.
        log.Clear();
        PrefStore reopened(file);
        EXPECT_TRUE(reopened.MovedAsidePath().empty());
        EXPECT_EQ(reopened.GetInt("fresh"), 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }
}

// The first store closes at once, leaving a fresh file that is then overwritten with other
// garbage. The suffix number must go up, so that both bad files survive with their own bytes.
TEST_F(PrefStoreTest, ASecondDamagedFileDoesNotOverwriteTheFirstMovedAside) {
    WriteWholeFile(StoreFile(), "first bad file");
    { PrefStore store(StoreFile()); }
    WriteWholeFile(StoreFile(), "second bad file");
    PrefStore store(StoreFile());
    EXPECT_EQ(store.MovedAsidePath(), fs::path(StoreFile()) += ".corrupt-2");
    EXPECT_EQ(ReadWholeFile(fs::path(StoreFile()) += ".corrupt-1"), "first bad file");
    EXPECT_EQ(ReadWholeFile(fs::path(StoreFile()) += ".corrupt-2"), "second bad file");
}

TEST_F(PrefStoreTest, UnopenablePathKeepsTheSessionGoingInMemoryWithAnError) {
    // Fails because a component of the path is a plain file, so no folder can exist there. The
    // second path fails the other way round: a folder sits where the database should be.
    const fs::path blockedByFile = folder.Path() / "a-file" / "prefs.db";
    WriteWholeFile(folder.Path() / "a-file", "not a folder");
    const fs::path isAFolder = folder.Path() / "folder" / "prefs.db";
    fs::create_directories(isAFolder);

    for (const fs::path& file : {blockedByFile, isAFolder}) {
        SCOPED_TRACE(file.string());
        log.Clear();
        PrefStore store(file);
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_TRUE(store.MovedAsidePath().empty()) << "nothing that merely cannot be opened is moved";
        EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
        // Reads and writes must still work for the session, although nothing can reach the disk.
        store.SetInt("Volume", 80);
        EXPECT_EQ(store.GetInt("Volume", 100), 80);
    }
    EXPECT_TRUE(fs::is_directory(isAFolder));
}

TEST_F(PrefStoreTest, AFailedWriteIsLoggedNotThrown) {
    PrefStore store(StoreFile());
    store.SetInt("playerCash", 100);

    // Another connection holds the write lock longer than the store waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &other), SQLITE_OK);
    // Takes SQLite's write lock straight away, without writing anything. Readers go on, but any
    // other writer has to wait.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    log.Clear();
    EXPECT_NO_THROW(store.SetInt("playerCash", 200));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"playerCash\""));
    EXPECT_EQ(store.GetInt("playerCash"), 100) << "readers are not blocked in WAL mode";
    // Gives up the lock, so the same store object can show below that one failed write does not
    // spoil the next.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    log.Clear();
    store.SetInt("playerCash", 300);
    EXPECT_EQ(store.GetInt("playerCash"), 300);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(PrefStoreTest, AWriteGroupCommitsAllItsWritesTogetherAndNests) {
    PrefStore store(StoreFile());
    store.SetInt("playerCash", 25000);
    {
        // Writes made while a group is open are held in one transaction, and nested groups join
        // it. The raw connection stands in for an outside reader, which sees only what has been
        // committed.
        PrefStore::WriteGroup purchase(store);
        store.SetInt("playerCash", 5000);
        {
            PrefStore::WriteGroup inner(store);
            store.SetString("carData-R35", "{\"bought\":true}");
            // Returns true although nothing is on disk yet; only the outermost Commit() tells
            // whether the writes were stored.
            EXPECT_TRUE(inner.Commit()) << "an inner group waits for the outer one";
        }
        EXPECT_TRUE(store.InWriteGroup());
        EXPECT_EQ(store.GetInt("playerCash"), 5000) << "a group reads its own writes";
        EXPECT_EQ(QueryRaw(StoreFile(), "SELECT int_value FROM prefs WHERE key='playerCash'"), "25000")
            << "nothing is visible outside before the outermost group closes";
        EXPECT_TRUE(purchase.Commit());
    }
    EXPECT_FALSE(store.InWriteGroup());
    // The same query gave 25000 while the group was open, so the change comes from the outer
    // commit.
    EXPECT_EQ(QueryRaw(StoreFile(), "SELECT int_value FROM prefs WHERE key='playerCash'"), "5000");
    EXPECT_EQ(QueryRaw(StoreFile(), "SELECT text_value FROM prefs WHERE key='carData-R35'"), "{\"bought\":true}");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// A child pays for an item and records it in one group, reporting each finished
// group; killed at any moment, the store holds every reported group and never
// the payment without the item or the item without the payment.
TEST_F(PrefStoreTest, AWriteGroupKilledHalfwayLeavesNoneOfItsWrites) {
    const int killAfterReports[] = {0, 3, 60};
    int reportedGroups = 0;
    for (const int killAfter : killAfterReports) {
        const auto child = test::RunAndKill<int>({killAfter, 0}, [&](const test::ReportPipe<int>& pipe) {
            PrefStore store(StoreFile());
            // Carries on from the stored count, so a round continues the sequence that the killed
            // child left behind.
            for (int i = store.GetInt("items");; ++i) {
                {
                    PrefStore::WriteGroup group(store);
                    // Keeps cash equal to 1000000 minus 10 per item: after three items it is
                    // 999970. The three writes of a group agree only if all or none of them were
                    // stored.
                    store.SetInt("cash", 1000000 - (i + 1) * 10);
                    store.SetString("item-" + std::to_string(i), std::string(200, 'i'));
                    store.SetInt("items", i + 1);
                }
                // Comes after the scope that closes the group, so a report means the group has
                // been committed.
                pipe.Send(i);
            }
        });
        ASSERT_TRUE(child.forked);
        // With no reports, -1 turns the check below into items >= 0, which asks for nothing.
        const int lastReported = child.reports.empty() ? -1 : child.reports.back();

        ASSERT_EQ(QueryRaw(StoreFile(), "PRAGMA integrity_check"), "ok");
        PrefStore store(StoreFile());
        const int items = store.GetInt("items");
        // At least, not exactly: a group may have been committed just before the kill without
        // being reported. A last report of 2 requires 3 items or more.
        EXPECT_GE(items, lastReported + 1) << "a reported group was lost";
        // The default covers a child killed before its first group, when neither cash nor items
        // has been stored.
        EXPECT_EQ(store.GetInt("cash", 1000000), 1000000 - items * 10) << "payment and item disagree";
        EXPECT_TRUE(items == 0 || store.HasKey("item-" + std::to_string(items - 1)));
        EXPECT_FALSE(store.HasKey("item-" + std::to_string(items))) << "an item without its payment";
        reportedGroups += child.readBeforeKill;
    }
    // The sum of the kill points, 0 + 3 + 60.
    EXPECT_GE(reportedGroups, 63);
}

/// The page numbers of one table's or index's pages of a given type ("leaf", "internal").
std::vector<int> PagesOf(const fs::path& file, const char* name, const char* type) {
    std::vector<int> pages;
    sqlite3* db = nullptr;
    // Opened read-only, so that looking up pages cannot change the file about to be damaged.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    // dbstat is an optional part of SQLite. Where it is not built in, the prepare fails, the step
    // returns no row and the list comes back empty, which callers notice when they check its size
    // or index it.
    sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = ?2 ORDER BY pageno", -1,
                       &statement, nullptr);
    // SQLITE_STATIC makes no copy, so both strings must stay valid until the finalize below; as
    // the caller's arguments they do.
    sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, type, -1, SQLITE_STATIC);
    while (sqlite3_step(statement) == SQLITE_ROW) pages.push_back(sqlite3_column_int(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return pages;
}

// Fills one whole page with junk. Page numbers start at 1, so page 3 covers bytes 8192 to 12287.
// This relies on 4096-byte pages and on no connection having the file open.
void ScribblePage(const fs::path& file, int page) {
    std::string bytes = ReadWholeFile(file);
    const std::size_t start = static_cast<std::size_t>(page - 1) * 4096;
    for (std::size_t i = start; i < start + 4096 && i < bytes.size(); ++i) bytes[i] = '\xA5';
    WriteWholeFile(file, bytes);
}

// Only the pages that are damaged cost anything: every row that still reads
// comes back into the fresh store, and the keys that do not are named.
TEST_F(PrefStoreTest, ADamagedFileIsSalvagedRowByRow) {
    struct Case {
        const char* name;
        const char* object;  ///< the table or index whose page is damaged
        const char* pageType;
        // A position in the list PagesOf returns, counted from 0, not a page number in the file.
        std::size_t pageIndex;
        bool allRowsSurvive;
    };
    // The index that SQLite makes for the primary key only repeats the keys, while the rows live
    // in the table. Losing an index page should therefore cost no row, and losing a table leaf
    // costs just the rows on it.
    const Case cases[] = {
        {"index leaf damaged", "sqlite_autoindex_prefs_1", "leaf", 1, true},
        {"index root damaged", "sqlite_autoindex_prefs_1", "internal", 0, true},
        {"first table leaf damaged", "prefs", "leaf", 0, false},
        {"middle table leaf damaged", "prefs", "leaf", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder caseFolder;
        const fs::path file = PrefStore::FileIn(caseFolder.Path());
        WriteFilledStore(file);
        const std::vector<int> pages = PagesOf(file, c.object, c.pageType);
        // Stops the case if the store has too few pages for the index used on the next line.
        ASSERT_GT(pages.size(), c.pageIndex);
        ScribblePage(file, pages[c.pageIndex]);
        log.Clear();

        PrefStore store(file);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_FALSE(store.MovedAsidePath().empty()) << "the damaged file is kept";
        const PrefStore::SalvageReport& report = store.Salvage();
        EXPECT_TRUE(report.damaged);
        int present = 0;
        for (int i = 0; i < 400; ++i) {
            const std::string key = "key-" + std::to_string(i);
            // A missing key is skipped here and accounted for after the loop; one that is present
            // must carry its full original value.
            if (!store.HasKey(key)) continue;
            ++present;
            EXPECT_EQ(store.GetString(key), std::string(100, 'a' + i % 26)) << key;
        }
        EXPECT_EQ(present, report.keysSalvaged);
        if (c.allRowsSurvive) {
            EXPECT_EQ(present, 400);
        } else {
            // Each row takes more than 100 bytes, so a 4096-byte leaf holds fewer than 40 of the
            // 400 rows, and losing one leaf leaves well over 300.
            EXPECT_GT(present, 300) << "rows beyond the damaged page are read from the other end";
            EXPECT_LT(present, 400);
            // Found and lost keys must add up: if 365 rows came back, exactly 35 keys have to be
            // listed.
            EXPECT_EQ(present + static_cast<int>(report.lostKeys.size()), 400) << "every lost key is named";
            EXPECT_TRUE(log.Contains(LogLevel::Error, "\"" + report.lostKeys.front() + "\""));
        }
        // The fresh file is sound and holds the salvage.
        EXPECT_EQ(QueryRaw(file, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(QueryRaw(file, "SELECT count(*) FROM prefs"), std::to_string(present));
    }
}

/// Runs `body` in a child process, as an unprivileged user when the tests run
/// as root (root writes through any file mode); its return value is the exit status.
int RunInChild(const std::function<int()>& body, bool unprivileged = false) {
    const pid_t child = fork();
    if (child == 0) {
        // The group has to go first, because a process that has given up root may no longer change
        // it. Exit status 99 marks a failed switch, apart from the small codes the bodies return.
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        // Leaves without running destructors or exit handlers, so the child cannot clean up the
        // fixture or the test runner's state that it shares by copy with the parent.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A death by signal maps to 100 plus its number, such as 109 for SIGKILL, so it cannot be
    // mistaken for success or for a check's own code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// A save that reads but cannot be written is played from memory, never
// replaced by a new game; the file keeps exactly what it held.
TEST_F(PrefStoreTest, AnUnwritableSaveIsPlayedFromMemoryAndLeftAsItWas) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder)> restrict;  ///< in the parent, before the child runs
        std::function<void()> inChild;                         ///< in the child, before it opens the store
        bool unprivileged;
    };
    const Case cases[] = {
        {"read-only folder and file",
         [](const fs::path& dir) {
             // Without write permission on the folder, SQLite cannot create its journal files
             // there either.
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
             fs::permissions(PrefStore::FileIn(dir), fs::perms::owner_read | fs::perms::group_read |
                                                         fs::perms::others_read);
         },
         [] {}, true},
        {"full disk",
         [](const fs::path&) {},
         [] {
             // Any file growth now fails, as on a full disk.
             signal(SIGXFSZ, SIG_IGN);
             // Zero as soft and hard limit makes every write that would extend a file fail. The
             // signal sent in that case would end the process, so it has to be ignored first. The
             // limit dies with the child.
             const rlimit limit{0, 0};
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder caseFolder;
        const fs::path file = PrefStore::FileIn(caseFolder.Path());
        {
            PrefStore store(file);
            store.SetInt("playerCash", 48000);
            store.SetString("CurrentCarID", "R35");
        }
        fs::permissions(caseFolder.Path(), fs::perms::all);  // the child may need to reach in
        c.restrict(caseFolder.Path());
        // Read after the restriction is set and the first store has closed, so any later
        // difference comes from the child.
        const std::string before = ReadWholeFile(file);
        // Each check in the child returns its own number, so a failing status tells which one
        // broke; 0 means that all of them held.
        const int status = RunInChild(
            [&] {
                c.inChild();
                LogCapture childLog;
                PrefStore store(file);
                if (store.IsPersistent() || store.SaveProblem().empty()) return 1;
                if (store.GetInt("playerCash") != 48000 || store.GetString("CurrentCarID") != "R35") return 2;
                if (store.SetInt("playerCash", 1000)) return 3;  // not on disk: reported as not stored
                if (store.GetInt("playerCash") != 1000) return 4;  // but the session plays on with it
                PrefStore::WriteGroup group(store);
                store.SetInt("playerDiamonds", 5);
                // As with the single write above, Commit() must admit that the group is not on
                // disk, while its value stays readable.
                if (group.Commit()) return 5;
                if (store.GetInt("playerDiamonds") != 5) return 6;
                if (!childLog.Contains(LogLevel::Error, "cannot be saved")) return 7;
                return 0;
            },
            c.unprivileged);
        EXPECT_EQ(status, 0);
        // Gives only the folder its rights back. The file keeps the mode set by the case, and the
        // reopen below needs no more than to read it.
        fs::permissions(caseFolder.Path(), fs::perms::all);
        EXPECT_TRUE(ReadWholeFile(file) == before) << "the save on disk is untouched";
        PrefStore reopened(file);
        EXPECT_EQ(reopened.GetInt("playerCash"), 48000);
    }
}

// The disk filling up in the middle of a session: what was stored stays
// stored, the failed write and everything after it stay in play from memory.
TEST_F(PrefStoreTest, ADiskThatFillsUpMidSessionMovesTheSessionToMemory) {
    const fs::path file = StoreFile();
    const int status = RunInChild([&] {
        LogCapture childLog;
        PrefStore store(file);
        // Stored while there is still room, so that the file must hold at least this value
        // afterwards.
        if (!store.SetInt("playerCash", 100)) return 1;
        signal(SIGXFSZ, SIG_IGN);
        // Caps every file this process writes at the present size of the database. The journal may
        // still grow up to that length, so some groups can succeed before one is refused.
        const rlimit limit{static_cast<rlim_t>(fs::file_size(file)), static_cast<rlim_t>(fs::file_size(file))};
        setrlimit(RLIMIT_FSIZE, &limit);
        bool refused = false;
        // Bounded, so the loop ends even if no write is ever refused; the check after it then
        // returns 2.
        for (int i = 0; i < 200 && !refused; ++i) {
            PrefStore::WriteGroup group(store);
            store.SetInt("playerCash", 200 + i);
            store.SetString("item-" + std::to_string(i), std::string(3000, 'x'));
            refused = !group.Commit();
        }
        if (!refused || store.IsPersistent()) return 2;
        // The move to memory must bring along what was there before and include the refused group,
        // so item-0 and a cash of 200 or more are both expected.
        if (!store.HasKey("item-0") || store.GetInt("playerCash") < 200) return 3;
        store.SetInt("later", 7);
        if (store.GetInt("later") != 7) return 4;
        return 0;
    });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(QueryRaw(file, "PRAGMA integrity_check"), "ok");
    PrefStore reopened(file);
    const int cash = reopened.GetInt("playerCash");
    // Every key but playerCash is an item.
    const int items = static_cast<int>(reopened.Keys().size()) - 1;
    // Group i sets cash to 200 + i and adds item-i, so three items go with a cash of 202. With no
    // group on disk, cash is still 100 and there are no items.
    EXPECT_TRUE(cash == 100 ? items == 0 : cash == 200 + items - 1) << "no half group on disk";
    EXPECT_FALSE(reopened.HasKey("later"));
}

// Several processes writing to one store that none of them has made yet: each
// waits for the others, none loses a write.
TEST_F(PrefStoreTest, ParallelWritersOnANewStoreLoseNothing) {
    constexpr int kWriters = 8;
    constexpr int kWrites = 25;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        // Each child opens its own store after the fork, since an SQLite connection must not be
        // carried across one.
        const pid_t child = fork();
        if (child == 0) {
            PrefStore store(StoreFile());
            bool allStored = true;
            // Every writer uses keys of its own, such as w3-7, so a lost write shows up as a
            // missing key. A single false result keeps allStored false to the end.
            for (int i = 0; i < kWrites; ++i) allStored &= store.SetInt(fmt::format("w{}-{}", w, i), i);
            _exit(allStored ? 0 : 1);
        }
        children.push_back(child);
    }
    // Waiting starts only once all the writers have been forked; waiting inside the loop above
    // would run them one by one.
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer was told a write failed";
    }
    PrefStore store(StoreFile());
    // 8 writers with 25 keys each make 200.
    EXPECT_EQ(store.Keys().size(), static_cast<std::size_t>(kWriters * kWrites));
}

// Commands that only look at a save open it read-only: whatever the file holds,
// damaged or sound, it and its folder stay exactly as they were.
TEST_F(PrefStoreTest, ReadOnlyAccessNeverChangesTheFileOrItsFolder) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        // Whether the store is expected to get key-0 out of the file; if not, it starts out
        // without that key.
        bool readable;
    };
    const Case cases[] = {
        {"sound store", [](const fs::path& file) { WriteFilledStore(file); }, true},
        {"store in rollback-journal mode",
         [](const fs::path& file) {
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             // No journal mode is set, so SQLite keeps its default rollback journal. The store
             // must read such a file without switching it to WAL.
             sqlite3_exec(db,
                          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT);"
                          "INSERT INTO prefs VALUES('key-0', NULL, 'aaa')",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         true},
        {"damaged index",
         [](const fs::path& file) {
             WriteFilledStore(file);
             // Takes the second leaf of the index; at() throws if there is none, so the case
             // cannot run on an undamaged file.
             ScribblePage(file, PagesOf(file, "sqlite_autoindex_prefs_1", "leaf").at(1));
         },
         true},
        {"not a database", [](const fs::path& file) { WriteWholeFile(file, std::string(5000, '#')); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder caseFolder;
        const fs::path file = PrefStore::FileIn(caseFolder.Path());
        c.make(file);
        const std::string before = ReadWholeFile(file);
        std::vector<std::string> namesBefore;
        // Comparing the names in the folder catches journals, moved-aside copies and other
        // leftovers that the file's own bytes would not show.
        for (const auto& entry : fs::directory_iterator(caseFolder.Path()))
            namesBefore.push_back(entry.path().filename());
        {
            PrefStore store(file, PrefStore::Access::ReadOnly);
            EXPECT_FALSE(store.IsPersistent());
            EXPECT_EQ(store.HasKey("key-0"), c.readable);
            if (c.readable) {
                EXPECT_EQ(store.GetString("key-0").substr(0, 3), "aaa");
            }
            // False means not stored on disk, yet the next read returns the new value, even when
            // the file itself was unreadable.
            EXPECT_FALSE(store.SetInt("key-0", 5)) << "a write reaches the copy only";
            EXPECT_EQ(store.GetInt("key-0"), 5);
        }
        std::vector<std::string> namesAfter;
        for (const auto& entry : fs::directory_iterator(caseFolder.Path()))
            namesAfter.push_back(entry.path().filename());
        EXPECT_EQ(namesAfter, namesBefore);
        EXPECT_TRUE(ReadWholeFile(file) == before);
    }
}

// Uses a FIFO, which is neither a regular file nor a damaged database, so it must be refused by
// its type and left in place.
TEST_F(PrefStoreTest, AFifoOrAFolderAtTheStorePathIsRefusedWithoutWaiting) {
    const fs::path fifo = folder.Path() / "fifo" / "prefs.db";
    fs::create_directories(fifo.parent_path());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Both modes must look at the file type before they open anything.
    for (const PrefStore::Access access : {PrefStore::Access::ReadWrite, PrefStore::Access::ReadOnly}) {
        log.Clear();
        PrefStore store(fifo, access);  // would block for ever if the FIFO were opened
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "not a regular file"));
        EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo) << "nothing is moved or replaced";
    }
}

}  // namespace
}  // namespace sr
