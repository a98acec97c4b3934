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
/// A missing key gives the caller's default.
///
/// Durability: synchronous=FULL, so a returned write survives a power cut too,
/// not only a crash or kill (about 0.15 ms a write on the development machines,
/// against 0.015 ms with NORMAL). Writing the value a key already holds costs
/// almost nothing: SQLite then has no page to sync.
///
/// Errors never leave the store as exceptions, and a player's save is never
/// replaced by a new game:
/// - a damaged file (not a database, failed integrity check, someone else's
///   tables) is moved aside and kept; every row that still reads (the table is
///   scanned without its index, from both ends) is salvaged into the fresh
///   store, and the keys that could not be read are logged;
/// - a file that reads but cannot be written (a read-only file or folder, a full
///   disk) is loaded into memory and played from there: IsPersistent() turns
///   false and SaveProblem() says why progress cannot be saved;
/// - a write that fails later on (the disk fills up) moves the session to
///   memory the same way, keeping everything stored so far and the failed write;
/// - a store locked by another process is waited for (busy time-out); a write
///   that still cannot get the lock is logged and reported as not stored;
/// - a path that is a folder, a FIFO or a device is never opened as a file.
/// Every set and delete returns whether the value is on disk, so a tool can
/// report a write that only reached memory.
///
/// Write groups: a change that spans several keys (a purchase, a race's outcome,
/// a first launch, a migration) opens a `WriteGroup`; every write made while it
/// is open commits together when the outermost group closes, or not at all if
/// the process dies first. Groups nest: an inner group joins the outer one.
/// Reads inside a group see the group's own writes. A write inside a group that
/// fails rolls the whole group back on disk (the session then goes on from
/// memory with the group applied there); a group that cannot take the lock
/// stores none of its writes.
///
/// Read-only access (commands that only look at a save): the file's contents
/// are copied into memory and the file, its journal and its folder are left
/// exactly as they were, damaged or not; writes then change the copy only.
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

    /// How a store may use its file.
    enum class Access {
        ReadWrite,  ///< the game's own store: created when missing, every write on disk
        ReadOnly,   ///< a copy in memory of what the file holds; the file is never touched
    };

    /// What was rescued from a damaged file at open.
    struct SalvageReport {
        bool damaged = false;               ///< the file was found damaged
        int keysSalvaged = 0;               ///< rows read back into the store
        std::vector<std::string> lostKeys;  ///< keys the index still names whose rows did not read
        bool moreMayBeLost = false;         ///< the index itself did not read to its end
    };

    /// Opens (or creates) the store at `file`; the parent folder is created.
    explicit PrefStore(const std::filesystem::path& file, Access access = Access::ReadWrite);
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    /// The default store file inside a data folder.
    static std::filesystem::path FileIn(const std::filesystem::path& dataDir);

    bool HasKey(std::string_view key) const;
    /// A key holding text gives its value when the text is a clean integer
    /// ("42", "-7"); any other text is logged as an error and gives the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// Each write returns true when the value is stored on disk (inside a write
    /// group: when it is written into the group, which commits later); false
    /// when it failed or only reached the in-memory copy (logged).
    bool SetInt(std::string_view key, int value);
    /// A key holding an int gives its decimal text.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    /// True while a write group is open on this store.
    bool InWriteGroup() const { return groupDepth_ > 0; }

    /// Writes what this store holds into a new store file at `file` (which must not
    /// exist yet), as one consistent snapshot, however the store is being used:
    /// the safe way to give a run a scratch copy of a save. False, with `error`
    /// set, when the copy could not be made.
    bool CopyTo(const std::filesystem::path& file, std::string& error) const;

    /// Every stored key in ascending order (support and debugging tools list them).
    std::vector<std::string> Keys() const;

    const std::filesystem::path& Path() const { return path_; }
    /// Where a damaged file was moved at open, empty when none was.
    const std::filesystem::path& MovedAsidePath() const { return movedAside_; }
    /// False when this session's writes cannot reach the file and the store runs
    /// from memory (logged as an error): see SaveProblem().
    bool IsPersistent() const { return persistent_; }
    /// Why progress cannot be saved this session ("the data folder is read-only"),
    /// for the player; empty while writes reach the file.
    const std::string& SaveProblem() const { return saveProblem_; }
    /// What a damaged file at open gave back.
    const SalvageReport& Salvage() const { return salvage_; }

private:
    enum class OpenOutcome {
        Opened,      ///< ready for reads and writes
        Damaged,     ///< not a usable store of ours: moved aside and salvaged
        Unwritable,  ///< reads, but cannot be written: played from memory
        Busy,        ///< another process holds it mid-change: tried again
        Failed,      ///< nothing to read: a fresh store in memory
    };
    struct OpenResult {
        OpenOutcome outcome;
        std::string reason;  ///< what went wrong, for the log
    };

    /// One queued write of an open group, kept so the group can be applied to
    /// memory when the disk refuses it.
    struct GroupWrite {
        enum class Kind { Int, Text, Delete } kind;
        std::string key;
        int intValue = 0;
        std::string text;
    };

    void OpenForWriting();
    OpenResult OpenFileWithRetry();
    OpenResult OpenFile();
    OpenResult FailOpen(int resultCode);
    /// Integrity and layout, read-only: a sound file of ours or an empty one.
    OpenResult CheckFile();
    OpenResult PrepareStatements();
    void OpenInMemory();
    /// Fills a fresh in-memory store with what `file` holds (all of it, or what
    /// a salvage reads when it is damaged); false when nothing could be read.
    bool LoadIntoMemory(const std::filesystem::path& file);
    /// The session goes on from memory with everything this connection holds.
    void SwitchToMemory(const std::string& problem);
    void MoveDamagedFileAside(const std::string& reason);
    void SalvageInto(const std::filesystem::path& damagedFile);
    void Close();

    void BeginGroup();
    bool EndGroup();
    void ReplayGroupInMemory();

    bool Write(GroupWrite::Kind kind, std::string_view key, int intValue, std::string_view text);
    /// Binds and runs one write statement; the SQLite result code.
    int RunStatement(GroupWrite::Kind kind, std::string_view key, int intValue, std::string_view text);
    /// Steps the lookup for `key`; true when a row is ready to read.
    bool FindRow(std::string_view key) const;
    void FinishLookup() const;

    std::filesystem::path path_;
    Access access_;
    std::filesystem::path movedAside_;
    std::string saveProblem_;
    SalvageReport salvage_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* selectStatement_ = nullptr;  ///< int_value, text_value of one key
    sqlite3_stmt* upsertStatement_ = nullptr;  ///< insert or replace one key's value
    sqlite3_stmt* deleteStatement_ = nullptr;
    bool persistent_ = false;
    int groupDepth_ = 0;          ///< open write groups, outermost included
    bool groupStarted_ = false;   ///< the outermost group's transaction really began
    bool groupFailed_ = false;    ///< a write of the open group failed: it rolls back
    int groupFailure_ = 0;        ///< that write's result code
    std::vector<GroupWrite> groupWrites_;  ///< the open group's writes, in order
};

}  // namespace sr
