#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sr {

/// The key-value preference store that holds everything the game remembers.
///
/// One SQLite table of (key, int value or text value) in WAL mode. Every set
/// and delete is its own transaction and is committed before it returns, so a
/// value the caller was told is stored survives a crash or a kill right after.
/// A missing key gives the caller's default. A file that is not a database or
/// fails its integrity check is moved aside (logged as an error) and a fresh
/// store is started: the game never crashes on its save.
///
/// Durability: synchronous=FULL, so a returned write survives a power cut too,
/// not only a crash or kill (about 0.15 ms a write on the development machines,
/// against 0.015 ms with NORMAL). Writing the value a key already holds costs
/// almost nothing: SQLite then has no page to sync.
///
/// Errors never leave the store as exceptions: a failed write is logged as an
/// error naming the key, a failed or mistyped read gives the default. A file
/// that cannot be opened at all (folder not creatable, a folder in its place)
/// leaves the session running from memory, logged, with IsPersistent() false.
///
/// Write groups: a change that spans several keys (a purchase, a race's outcome,
/// a first launch, a migration) opens a `WriteGroup`; every write made while it
/// is open commits together when the outermost group closes, or not at all if
/// the process dies first. Groups nest: an inner group joins the outer one.
/// Reads inside a group see the group's own writes.
///
/// Not for concurrent use from several threads: the game calls it from the main thread.
class PrefStore {
public:
    /// Holds a write group open for its lifetime (see the class comment).
    class WriteGroup {
    public:
        explicit WriteGroup(PrefStore& store);
        ~WriteGroup();
        WriteGroup(const WriteGroup&) = delete;
        WriteGroup& operator=(const WriteGroup&) = delete;

        /// Closes the group now; for the outermost group, true when its writes
        /// committed (a failed commit is logged and rolls the whole group back).
        /// An inner group gives true: its writes wait for the outer one.
        bool Commit();

    private:
        PrefStore* store_;
        bool open_ = true;
    };

    /// Opens (or creates) the store at `file`; the parent folder is created.
    explicit PrefStore(const std::filesystem::path& file);
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    /// The default store file inside a data folder.
    static std::filesystem::path FileIn(const std::filesystem::path& dataDir);

    bool HasKey(std::string_view key) const;
    /// A key holding text gives its value when the text is a clean integer
    /// ("42", "-7"); any other text is logged as an error and gives the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    /// A key holding an int gives its decimal text.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    /// True while a write group is open on this store.
    bool InWriteGroup() const { return groupDepth_ > 0; }

    /// Every stored key in ascending order (support and debugging tools list them).
    std::vector<std::string> Keys() const;

    const std::filesystem::path& Path() const { return path_; }
    /// Where a damaged file was moved at open, empty when none was.
    const std::filesystem::path& MovedAsidePath() const { return movedAside_; }
    /// False when the file could not be opened at all and the store runs from
    /// memory for this session (logged as an error at open).
    bool IsPersistent() const { return persistent_; }

private:
    enum class OpenOutcome { Opened, Damaged, Failed };
    struct OpenResult {
        OpenOutcome outcome;
        std::string reason;  ///< what went wrong, for the log
    };

    OpenResult OpenFile();
    OpenResult FailOpen(int resultCode);
    /// Integrity and layout, read-only: a sound file of ours or an empty one.
    OpenResult CheckFile();
    OpenResult PrepareStatements();
    void OpenInMemory();
    void MoveDamagedFileAside(const std::string& reason);
    void Close();

    void BeginGroup();
    bool EndGroup();

    /// Runs one bound write statement to completion; its own transaction.
    void RunWrite(sqlite3_stmt* statement, std::string_view action, std::string_view key);
    /// Steps the lookup for `key`; true when a row is ready to read.
    bool FindRow(std::string_view key) const;
    void FinishLookup() const;

    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* selectStatement_ = nullptr;  ///< int_value, text_value of one key
    sqlite3_stmt* upsertStatement_ = nullptr;  ///< insert or replace one key's value
    sqlite3_stmt* deleteStatement_ = nullptr;
    bool persistent_ = false;
    int groupDepth_ = 0;          ///< open write groups, outermost included
    bool groupStarted_ = false;   ///< the outermost group's transaction really began
};

}  // namespace sr
