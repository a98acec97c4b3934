#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

std::string ReadWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteWholeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// Runs one pragma or statement on its own connection; the first cell of the first row.
std::string QueryRaw(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    std::string cell = "(failed)";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            cell = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return cell;
}

class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }
    void TearDown() override { Log::SetConsoleEnabled(true); }

    fs::path StoreFile() const { return PrefStore::FileIn(folder.Path()); }

    test::TempFolder folder;
    LogCapture log;
};

TEST_F(PrefStoreTest, StoresIntsAndStringsAndGivesDefaultsForMissingKeys) {
    PrefStore store(StoreFile());
    EXPECT_EQ(store.Path(), folder.Path() / "prefs.db");
    EXPECT_TRUE(store.IsPersistent());

    EXPECT_FALSE(store.HasKey("playerCash"));
    EXPECT_EQ(store.GetInt("playerCash", 25000), 25000);
    EXPECT_EQ(store.GetString("CameraMode", "TPV"), "TPV");

    const std::vector<std::pair<std::string, int>> ints = {
        {"playerCash", 25000}, {"neg", -42}, {"min", INT_MIN}, {"max", INT_MAX}, {"", 7}};
    for (const auto& [key, value] : ints) store.SetInt(key, value);
    for (const auto& [key, value] : ints) {
        EXPECT_TRUE(store.HasKey(key)) << key;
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
    for (const auto& [key, value] : strings) store.SetString(key, value);
    for (const auto& [key, value] : strings) EXPECT_EQ(store.GetString(key, "default"), value) << key;
    EXPECT_EQ(store.GetInt("playerCash"), 25000) << "still there after the SQL-looking writes";

    // A key changes type when written with the other setter.
    store.SetString("neg", "now text");
    EXPECT_EQ(store.GetString("neg"), "now text");
    store.SetInt("CameraMode", 3);
    EXPECT_EQ(store.GetInt("CameraMode"), 3);
    EXPECT_EQ(store.GetString("CameraMode"), "3") << "an int reads as its decimal text";

    store.DeleteKey("playerCash");
    store.DeleteKey("never-written");
    EXPECT_FALSE(store.HasKey("playerCash"));
    EXPECT_EQ(store.GetInt("playerCash", 10), 10);
    EXPECT_TRUE(store.HasKey("max"));

    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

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
        const std::string key = "stored-as-text:" + c.text;
        store.SetString(key, c.text);
        log.Clear();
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

TEST_F(PrefStoreTest, ValuesPersistAcrossReopenInWalMode) {
    {
        PrefStore store(StoreFile());
        store.SetInt("saveFileVersion", 2);
        store.SetString("CurrentCarID", "ND5");
        store.SetInt("deleted", 1);
        store.DeleteKey("deleted");
    }
    EXPECT_EQ(QueryRaw(StoreFile(), "PRAGMA journal_mode"), "wal");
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
    const int killAfterReports[] = {0, 1, 40, 250};
    int firstValue = 0;
    for (const int killAfter : killAfterReports) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            PrefStore store(StoreFile());
            for (int i = firstValue;; ++i) {
                store.SetInt("value-" + std::to_string(i), i);
                if (i % 10 == 0) store.SetString("blob-" + std::to_string(i), blob + std::to_string(i));
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        close(fds[1]);
        int value = 0;
        int count = 0;
        while (count < killAfter && read(fds[0], &value, sizeof value) == sizeof value) {
            reported.push_back(value);
            ++count;
        }
        kill(child, SIGKILL);
        // Reports already in the pipe were returned writes too.
        while (read(fds[0], &value, sizeof value) == sizeof value) reported.push_back(value);
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child died of something else";

        ASSERT_EQ(QueryRaw(StoreFile(), "PRAGMA integrity_check"), "ok") << "after kill at " << killAfter;
        PrefStore store(StoreFile());
        EXPECT_TRUE(store.MovedAsidePath().empty());
        for (const int v : reported) {
            ASSERT_EQ(store.GetInt("value-" + std::to_string(v), -1), v) << "lost reported write " << v;
            if (v % 10 == 0) {
                ASSERT_EQ(store.GetString("blob-" + std::to_string(v)), blob + std::to_string(v));
            }
        }
        firstValue = reported.empty() ? firstValue : reported.back() + 1000;
    }
    EXPECT_GE(reported.size(), 291u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

/// Leaves a store with many keys on disk (several pages, WAL checkpointed).
void WriteFilledStore(const fs::path& file) {
    PrefStore store(file);
    for (int i = 0; i < 400; ++i) store.SetString("key-" + std::to_string(i), std::string(100, 'a' + i % 26));
}

TEST_F(PrefStoreTest, DamagedFileIsMovedAsideWithAnErrorAndAFreshStoreWorks) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const std::vector<Case> cases = {
        {"garbage text",
         [](const fs::path& file) {
             WriteWholeFile(file, std::string(5000, '#') + " this is not a database");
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
             for (std::size_t i = 3 * 4096; i < 3 * 4096 + 600 && i < bytes.size(); ++i) bytes[i] = '\xA5';
             WriteWholeFile(file, bytes);
         }},
        {"prefs table of another layout",
         [](const fs::path& file) {
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs(name TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"someone else's database",
         [](const fs::path& file) {
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder caseFolder;
        const fs::path file = PrefStore::FileIn(caseFolder.Path());
        c.damage(file);
        const std::string damagedBytes = ReadWholeFile(file);
        const bool hadWal = fs::exists(fs::path(file) += "-wal");
        log.Clear();

        {
            PrefStore store(file);
            const fs::path aside = fs::path(file) += ".corrupt-1";
            EXPECT_EQ(store.MovedAsidePath(), aside);
            // Compared as a whole: printing binary pages on failure helps nobody.
            EXPECT_TRUE(ReadWholeFile(aside) == damagedBytes) << "the damaged file is kept as it was";
            if (hadWal) {
                EXPECT_EQ(ReadWholeFile(fs::path(aside) += "-wal"), "stale journal");
            }
            ASSERT_EQ(log.Count(LogLevel::Error), 1u);
            const std::string message = log.Entries().front().message;
            EXPECT_NE(message.find(file.string() + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(aside.string()), std::string::npos) << message;

            EXPECT_TRUE(store.IsPersistent());
            EXPECT_FALSE(store.HasKey("key-0"));
            store.SetInt("fresh", 1);
        }
        log.Clear();
        PrefStore reopened(file);
        EXPECT_TRUE(reopened.MovedAsidePath().empty());
        EXPECT_EQ(reopened.GetInt("fresh"), 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }
}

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
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    log.Clear();
    EXPECT_NO_THROW(store.SetInt("playerCash", 200));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"playerCash\""));
    EXPECT_EQ(store.GetInt("playerCash"), 100) << "readers are not blocked in WAL mode";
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
        PrefStore::WriteGroup purchase(store);
        store.SetInt("playerCash", 5000);
        {
            PrefStore::WriteGroup inner(store);
            store.SetString("carData-R35", "{\"bought\":true}");
            EXPECT_TRUE(inner.Commit()) << "an inner group waits for the outer one";
        }
        EXPECT_TRUE(store.InWriteGroup());
        EXPECT_EQ(store.GetInt("playerCash"), 5000) << "a group reads its own writes";
        EXPECT_EQ(QueryRaw(StoreFile(), "SELECT int_value FROM prefs WHERE key='playerCash'"), "25000")
            << "nothing is visible outside before the outermost group closes";
        EXPECT_TRUE(purchase.Commit());
    }
    EXPECT_FALSE(store.InWriteGroup());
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
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            PrefStore store(StoreFile());
            for (int i = store.GetInt("items");; ++i) {
                {
                    PrefStore::WriteGroup group(store);
                    store.SetInt("cash", 1000000 - (i + 1) * 10);
                    store.SetString("item-" + std::to_string(i), std::string(200, 'i'));
                    store.SetInt("items", i + 1);
                }
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        close(fds[1]);
        int value = 0;
        int count = 0;
        int lastReported = -1;
        while (count < killAfter && read(fds[0], &value, sizeof value) == sizeof value) {
            lastReported = value;
            ++count;
        }
        kill(child, SIGKILL);
        while (read(fds[0], &value, sizeof value) == sizeof value) lastReported = value;
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        ASSERT_EQ(QueryRaw(StoreFile(), "PRAGMA integrity_check"), "ok");
        PrefStore store(StoreFile());
        const int items = store.GetInt("items");
        EXPECT_GE(items, lastReported + 1) << "a reported group was lost";
        EXPECT_EQ(store.GetInt("cash", 1000000), 1000000 - items * 10) << "payment and item disagree";
        EXPECT_TRUE(items == 0 || store.HasKey("item-" + std::to_string(items - 1)));
        EXPECT_FALSE(store.HasKey("item-" + std::to_string(items))) << "an item without its payment";
        reportedGroups += count;
    }
    EXPECT_GE(reportedGroups, 63);
}

}  // namespace
}  // namespace sr
