#include "platform/store/PrefStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <limits>
#include <map>
#include <thread>
#include <system_error>

#include "platform/core/Log.h"

namespace sr {
namespace {

// Another copy of the game (or a tool) holding the file briefly must not turn
// into a lost write: every lock is waited for this long.
constexpr int kBusyTimeoutMs = 5000;
// Opening races with another process creating the same new store (the schema
// and the switch to WAL) are tried again for this long.
constexpr int kOpenRetryMs = 5000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT)";
constexpr const char* kSelect = "SELECT int_value, text_value FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, int_value, text_value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value, text_value = excluded.text_value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";

/// Result codes that mean the file itself is not a usable database, as opposed
/// to a file we merely cannot reach right now (permissions, disk, lock).
bool IsDamage(int resultCode) {
    const int primary = resultCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

/// Another connection holds a lock: worth waiting for, not a fault of the file.
bool IsBusy(int resultCode) {
    const int primary = resultCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string ErrorText(sqlite3* db, int resultCode) {
    std::string text = sqlite3_errstr(resultCode);
    if (db != nullptr) {
        const char* detail = sqlite3_errmsg(db);
        if (detail != nullptr && text != detail) text += std::string(": ") + detail;
    }
    return text;
}

/// Why progress cannot be saved, in the player's words where the cause is a
/// common one; the technical reason goes to the log either way.
std::string PlayerReason(const std::string& reason) {
    if (reason.find("readonly") != std::string::npos || reason.find("read-only") != std::string::npos ||
        reason.find("unable to open") != std::string::npos)
        return "the save folder cannot be written";
    if (reason.find("full") != std::string::npos || reason.find("disk I/O") != std::string::npos)
        return "the disk is full or refuses writes";
    return reason;
}

/// Runs a statement that yields at most one interesting text cell (a pragma);
/// `firstCell` receives the first column of the first row.
int RunPragma(sqlite3* db, const char* sql, std::string* firstCell) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (first && firstCell != nullptr) {
            const unsigned char* cell = sqlite3_column_text(statement, 0);
            *firstCell = cell != nullptr ? reinterpret_cast<const char*>(cell) : "";
        }
        first = false;
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += std::string(suffix);
    return result;
}

/// "12", "-7": digits with an optional minus, nothing else, within int range.
bool ParseCleanInt(const char* text, int length, int* out) {
    if (text == nullptr || length <= 0) return false;
    const char* end = text + length;
    const auto [stop, error] = std::from_chars(text, end, *out);
    return error == std::errc() && stop == end;
}

/// A stored text quoted in a log line: long values (whole records) are cut short.
std::string_view Preview(const char* text, int length) {
    constexpr std::size_t kMaxShown = 60;
    if (text == nullptr || length <= 0) return {};
    return std::string_view(text, std::min(static_cast<std::size_t>(length), kMaxShown));
}

sqlite3* OpenReadOnlyConnection(const std::filesystem::path& file, bool immutable) {
    char* uri = sqlite3_mprintf("file:%s?%s", file.c_str(), immutable ? "immutable=1" : "mode=ro");
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(uri, &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    sqlite3_free(uri);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
}

/// Opens `file` for reading only, its journal included where it can. Without a
/// journal beside it (or when the journal cannot be read: no room for its
/// index, a folder that refuses it) the file is opened as immutable, so not
/// even an empty journal or lock file appears in its folder.
sqlite3* OpenReadOnlyConnection(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::exists(WithSuffix(file, "-wal"), error)) {
        if (sqlite3* db = OpenReadOnlyConnection(file, /*immutable=*/false)) {
            const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK || IsDamage(rc)) return db;
            sqlite3_close(db);
        }
    }
    return OpenReadOnlyConnection(file, /*immutable=*/true);
}

/// A regular file, or nothing yet: never a FIFO, a device or a folder, whose
/// opening would hang the boot or fail in stranger ways.
bool IsRegularOrMissing(const std::filesystem::path& file, std::string& problem) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) return true;
    if (error) {
        problem = "cannot be examined: " + error.message();
        return false;
    }
    if (status.type() == std::filesystem::file_type::regular) return true;
    problem = status.type() == std::filesystem::file_type::directory ? "it is a folder, not a file"
                                                                     : "it is not a regular file";
    return false;
}

/// One row of the prefs table as read by a salvage.
struct SalvagedRow {
    std::string key;
    bool hasInt = false;
    sqlite3_int64 intValue = 0;
    bool hasText = false;
    std::string text;
};

/// Reads rows of a damaged table until a damaged page stops the scan; the
/// table is read without its index, so a damaged index costs nothing.
void ScanRows(sqlite3* db, const char* sql, std::map<std::string, SalvagedRow>& rows) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(statement, 0);
        if (key == nullptr) continue;
        SalvagedRow row;
        row.key = reinterpret_cast<const char*>(key);
        if (sqlite3_column_type(statement, 1) == SQLITE_INTEGER) {
            row.hasInt = true;
            row.intValue = sqlite3_column_int64(statement, 1);
        }
        if (sqlite3_column_type(statement, 2) == SQLITE_TEXT) {
            row.hasText = true;
            row.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2)),
                            static_cast<std::size_t>(sqlite3_column_bytes(statement, 2)));
        }
        rows.emplace(row.key, std::move(row));
    }
    sqlite3_finalize(statement);
}

/// The keys the table's index still names; false when the index did not read to its end.
bool ScanIndexedKeys(sqlite3* db, std::vector<std::string>& keys) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key FROM prefs INDEXED BY sqlite_autoindex_prefs_1 ORDER BY key", -1,
                           &statement, nullptr) != SQLITE_OK)
        return false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(statement, 0);
        if (key != nullptr) keys.emplace_back(reinterpret_cast<const char*>(key));
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
}

std::string JoinKeys(const std::vector<std::string>& keys) {
    constexpr std::size_t kMaxNamed = 20;
    std::string text;
    for (std::size_t i = 0; i < keys.size() && i < kMaxNamed; ++i) {
        if (!text.empty()) text += ", ";
        text += "\"" + keys[i] + "\"";
    }
    if (keys.size() > kMaxNamed) text += fmt::format(" and {} more", keys.size() - kMaxNamed);
    return text;
}

void BindKey(sqlite3_stmt* statement, std::string_view key) {
    // Bound without a copy: every statement is reset before the call returns.
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

}  // namespace

PrefStore::PrefStore(const std::filesystem::path& file, Access access) : path_(file), access_(access) {
    if (access_ == Access::ReadOnly) {
        std::string problem;
        const bool regular = IsRegularOrMissing(path_, problem);
        if (!regular) Log::Errorf("Preference store \"{}\" cannot be read: {}", path_.string(), problem);
        std::error_code error;
        if (!regular || !std::filesystem::exists(path_, error) || !LoadIntoMemory(path_)) OpenInMemory();
        saveProblem_ = "the store was opened read-only";
        return;
    }
    OpenForWriting();
}

PrefStore::~PrefStore() { Close(); }

std::filesystem::path PrefStore::FileIn(const std::filesystem::path& dataDir) { return dataDir / "prefs.db"; }

void PrefStore::OpenForWriting() {
    OpenResult result = OpenFileWithRetry();
    if (result.outcome == OpenOutcome::Damaged) {
        MoveDamagedFileAside(result.reason);
        if (movedAside_.empty()) {
            // Cannot even be moved (a read-only folder): play from what still reads.
            if (!LoadIntoMemory(path_)) OpenInMemory();
            saveProblem_ = "the save is damaged and its folder cannot be written";
            return;
        }
        result = OpenFileWithRetry();
        if (result.outcome == OpenOutcome::Opened) SalvageInto(movedAside_);
    }
    std::string ignoredProblem;
    std::error_code ignoredError;
    if (result.outcome == OpenOutcome::Unwritable) {
        Log::Errorf(
            "Preference store \"{}\" cannot be written ({}); the save is loaded, but progress made in this "
            "session cannot be saved",
            path_.string(), result.reason);
        if (!LoadIntoMemory(path_)) OpenInMemory();
        saveProblem_ = PlayerReason(result.reason);
        return;
    }
    if (result.outcome == OpenOutcome::Failed && IsRegularOrMissing(path_, ignoredProblem) &&
        std::filesystem::exists(path_, ignoredError) && LoadIntoMemory(path_)) {
        // It cannot be opened for writing (no room for its journal, a folder
        // that refuses it), yet it reads: the player's save is played as it is.
        Log::Errorf(
            "Preference store \"{}\" cannot be written ({}); the save is loaded, but progress made in this "
            "session cannot be saved",
            path_.string(), result.reason);
        saveProblem_ = PlayerReason(result.reason);
        return;
    }
    if (result.outcome != OpenOutcome::Opened) {
        Log::Errorf(
            "Preference store \"{}\" cannot be opened ({}); this session keeps preferences in memory only",
            path_.string(), result.reason);
        OpenInMemory();
        saveProblem_ = result.reason;
    }
}

PrefStore::OpenResult PrefStore::OpenFileWithRetry() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenRetryMs);
    for (;;) {
        OpenResult result = OpenFile();
        if (result.outcome != OpenOutcome::Busy) return result;
        if (std::chrono::steady_clock::now() >= deadline) return {OpenOutcome::Failed, result.reason};
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

PrefStore::OpenResult PrefStore::OpenFile() {
    std::string problem;
    if (!IsRegularOrMissing(path_, problem)) return {OpenOutcome::Failed, problem};
    std::error_code folderError;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), folderError);
    if (folderError) return {OpenOutcome::Failed, "cannot create its folder: " + folderError.message()};

    const int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return FailOpen(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Until the file is known to be sound nothing may be written to it: closing
    // must not checkpoint (or delete) a WAL that belongs to a damaged file, and
    // a damaged or foreign file is moved aside exactly as it was found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    OpenResult verdict = CheckFile();
    if (verdict.outcome != OpenOutcome::Opened) {
        Close();
        return verdict;
    }
    if (sqlite3_db_readonly(db_, "main") == 1) {
        Close();
        return {OpenOutcome::Unwritable, "the file is read-only"};
    }

    std::string journalMode;
    int setup = RunPragma(db_, "PRAGMA journal_mode=WAL", &journalMode);
    if (setup == SQLITE_OK && journalMode != "wal") {
        Log::Warningf(
            "Preference store \"{}\" could not switch to WAL (journal mode {}); writes stay durable",
            path_.string(), journalMode);
    }
    // FULL: a commit is on disk before the write returns, so even a power cut
    // right after cannot take back a value the game was told is stored.
    if (setup == SQLITE_OK) setup = RunPragma(db_, "PRAGMA synchronous=FULL", nullptr);
    if (setup == SQLITE_OK) setup = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (setup == SQLITE_OK) {
        OpenResult statements = PrepareStatements();
        if (statements.outcome != OpenOutcome::Opened) {
            Close();
            return statements;
        }
    }
    if (setup != SQLITE_OK) {
        // The file read fine: whatever stops the set-up now (a full disk, a
        // folder that refuses the journal) makes it unwritable, not damaged.
        OpenResult failure{IsBusy(setup) ? OpenOutcome::Busy : OpenOutcome::Unwritable, ErrorText(db_, setup)};
        Close();
        return failure;
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    persistent_ = true;
    return {OpenOutcome::Opened, {}};
}

PrefStore::OpenResult PrefStore::FailOpen(int resultCode) {
    OpenOutcome outcome = OpenOutcome::Failed;
    if (IsDamage(resultCode)) outcome = OpenOutcome::Damaged;
    if (IsBusy(resultCode)) outcome = OpenOutcome::Busy;
    OpenResult failure{outcome, ErrorText(db_, resultCode)};
    Close();
    return failure;
}

PrefStore::OpenResult PrefStore::CheckFile() {
    // The first statement is the first real read: a file that is not a database fails here.
    std::string integrity;
    int rc = RunPragma(db_, "PRAGMA integrity_check", &integrity);
    if (rc != SQLITE_OK) return FailOpen(rc);
    if (integrity != "ok") return {OpenOutcome::Damaged, "integrity check failed: " + integrity};

    std::string prefsTables;
    std::string otherTables;
    rc = RunPragma(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                   &prefsTables);
    if (rc == SQLITE_OK) {
        rc = RunPragma(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name <> 'prefs'",
                       &otherTables);
    }
    if (rc != SQLITE_OK) return FailOpen(rc);
    // Someone else's database at our path is not our store: it is set aside like a damaged one.
    if (prefsTables == "0") {
        return otherTables == "0"
                   ? OpenResult{OpenOutcome::Opened, {}}
                   : OpenResult{OpenOutcome::Damaged, "it holds other tables and no prefs table"};
    }
    return PrepareStatements();
}

PrefStore::OpenResult PrefStore::PrepareStatements() {
    if (selectStatement_ != nullptr) return {OpenOutcome::Opened, {}};
    int rc = sqlite3_prepare_v3(db_, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &selectStatement_, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsertStatement_, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(db_, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &deleteStatement_, nullptr);
    if (rc == SQLITE_OK) return {OpenOutcome::Opened, {}};
    if (IsBusy(rc)) return {OpenOutcome::Busy, ErrorText(db_, rc)};
    // A plain SQL error on our own fixed statements means a prefs table of
    // another layout: not our store either.
    const bool foreignLayout = (rc & 0xff) == SQLITE_ERROR;
    return {foreignLayout || IsDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::Failed,
            (foreignLayout ? "unexpected prefs table layout: " : "") + ErrorText(db_, rc)};
}

void PrefStore::OpenInMemory() {
    Close();
    persistent_ = false;
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
        sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
        PrepareStatements().outcome != OpenOutcome::Opened) {
        Log::Errorf("Preference store \"{}\": even the in-memory fallback failed; nothing will be remembered",
                    path_.string());
        Close();
    }
}

bool PrefStore::LoadIntoMemory(const std::filesystem::path& file) {
    sqlite3* source = OpenReadOnlyConnection(file);
    if (source == nullptr) return false;
    std::string integrity;
    const int rc = RunPragma(source, "PRAGMA integrity_check", &integrity);
    const bool sound = rc == SQLITE_OK && integrity == "ok";
    sqlite3_close(source);
    if (!sound) {
        // Damaged and not to be moved: the rows that read go into memory.
        OpenInMemory();
        SalvageInto(file);
        return db_ != nullptr;
    }
    OpenInMemory();
    if (db_ == nullptr) return false;
    source = OpenReadOnlyConnection(file);
    if (source == nullptr) return false;
    sqlite3_backup* backup = sqlite3_backup_init(db_, "main", source, "main");
    const int step = backup != nullptr ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
    sqlite3_backup_finish(backup);
    sqlite3_close(source);
    // The copy replaced the schema: the statements are prepared again on it.
    for (sqlite3_stmt** statement : {&selectStatement_, &upsertStatement_, &deleteStatement_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (step != SQLITE_DONE || sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
        PrepareStatements().outcome != OpenOutcome::Opened) {
        Log::Errorf("Preference store \"{}\" could not be copied into memory ({})", file.string(),
                    ErrorText(db_, step));
        OpenInMemory();
        return false;
    }
    return true;
}

void PrefStore::SwitchToMemory(const std::string& problem) {
    sqlite3* disk = db_;
    for (sqlite3_stmt** statement : {&selectStatement_, &upsertStatement_, &deleteStatement_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    db_ = nullptr;
    OpenInMemory();
    if (db_ != nullptr && disk != nullptr) {
        sqlite3_backup* backup = sqlite3_backup_init(db_, "main", disk, "main");
        if (backup != nullptr) sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        for (sqlite3_stmt** statement : {&selectStatement_, &upsertStatement_, &deleteStatement_}) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
        sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
        PrepareStatements();
    }
    if (disk != nullptr) {
        // Nothing more goes to that file: no checkpoint on the way out either.
        sqlite3_db_config(disk, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(disk);
    }
    persistent_ = false;
    saveProblem_ = PlayerReason(problem);
    Log::Errorf(
        "Preference store \"{}\" can no longer be written ({}); the game goes on, but progress from now on "
        "cannot be saved",
        path_.string(), problem);
}

void PrefStore::MoveDamagedFileAside(const std::string& reason) {
    std::filesystem::path aside;
    std::error_code error;
    for (int n = 1;; ++n) {
        aside = WithSuffix(path_, ".corrupt-" + std::to_string(n));
        if (!std::filesystem::exists(aside, error) &&
            !std::filesystem::exists(WithSuffix(aside, "-wal"), error))
            break;
    }
    std::filesystem::rename(path_, aside, error);
    if (error) {
        Log::Errorf("Preference store \"{}\" is damaged ({}) and could not be moved to \"{}\": {}",
                    path_.string(), reason, aside.string(), error.message());
        return;
    }
    // The journal files belong to the damaged file; left behind they would be
    // replayed into the fresh store. Named after the moved file, SQLite finds
    // them again when the salvage opens the moved copy.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path journal = WithSuffix(path_, suffix);
        if (std::filesystem::exists(journal, error)) {
            std::filesystem::rename(journal, WithSuffix(aside, suffix), error);
            if (error) std::filesystem::remove(journal, error);
        }
    }
    movedAside_ = aside;
    Log::Errorf("Preference store \"{}\" is damaged ({}); moved it to \"{}\" and started a fresh store",
                path_.string(), reason, aside.string());
}

void PrefStore::SalvageInto(const std::filesystem::path& damagedFile) {
    salvage_ = SalvageReport{};
    salvage_.damaged = true;
    std::map<std::string, SalvagedRow> rows;
    std::vector<std::string> indexedKeys;
    bool indexRead = false;
    if (sqlite3* source = OpenReadOnlyConnection(damagedFile)) {
        // From both ends of the table: a damaged page in the middle stops one
        // scan, the other reaches the rows behind it.
        ScanRows(source, "SELECT key, int_value, text_value FROM prefs NOT INDEXED ORDER BY rowid", rows);
        ScanRows(source, "SELECT key, int_value, text_value FROM prefs NOT INDEXED ORDER BY rowid DESC", rows);
        indexRead = ScanIndexedKeys(source, indexedKeys);
        sqlite3_close(source);
    }
    for (const std::string& key : indexedKeys) {
        if (rows.find(key) == rows.end()) salvage_.lostKeys.push_back(key);
    }
    salvage_.moreMayBeLost = !indexRead;
    {
        WriteGroup group(*this);
        for (const auto& [key, row] : rows) {
            if (row.hasText) {
                SetString(key, row.text);
            } else if (row.hasInt && row.intValue >= std::numeric_limits<int>::min() &&
                       row.intValue <= std::numeric_limits<int>::max()) {
                SetInt(key, static_cast<int>(row.intValue));
            } else if (row.hasInt) {
                // Out of the int range: kept as its text, which GetInt refuses with a log line.
                SetString(key, std::to_string(row.intValue));
            }
        }
    }
    salvage_.keysSalvaged = static_cast<int>(rows.size());
    const std::string lost =
        salvage_.lostKeys.empty()
            ? std::string(indexRead ? "nothing else was lost" : "how much was lost is unknown")
            : fmt::format("lost {} key(s): {}{}", salvage_.lostKeys.size(), JoinKeys(salvage_.lostKeys),
                          indexRead ? "" : ", and maybe more");
    Log::Errorf("Preference store \"{}\": salvaged {} key(s) from the damaged file \"{}\"; {}", path_.string(),
                salvage_.keysSalvaged, damagedFile.string(), lost);
}

void PrefStore::Close() {
    for (sqlite3_stmt** statement : {&selectStatement_, &upsertStatement_, &deleteStatement_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_ != nullptr) {
        // The last connection to close checkpoints the WAL back into the file.
        sqlite3_close(db_);
        db_ = nullptr;
    }
}
bool PrefStore::FindRow(std::string_view key) const {
    if (selectStatement_ == nullptr) return false;
    BindKey(selectStatement_, key);
    const int rc = sqlite3_step(selectStatement_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        Log::Errorf("Preference store \"{}\": reading \"{}\" failed ({})", path_.string(), key,
                    ErrorText(db_, rc));
    }
    return false;
}

void PrefStore::FinishLookup() const {
    if (selectStatement_ == nullptr) return;
    sqlite3_reset(selectStatement_);
    sqlite3_clear_bindings(selectStatement_);
}

bool PrefStore::HasKey(std::string_view key) const {
    const bool found = FindRow(key);
    FinishLookup();
    return found;
}

bool PrefStore::CopyTo(const std::filesystem::path& file, std::string& error) const {
    if (db_ == nullptr) {
        error = "the store is not open";
        return false;
    }
    std::error_code exists;
    if (std::filesystem::exists(file, exists)) {
        error = file.string() + " already exists";
        return false;
    }
    sqlite3* target = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", db_, "main");
        rc = backup != nullptr ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(target);
        sqlite3_backup_finish(backup);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) error = "copying the store to " + file.string() + " failed: " + ErrorText(target, rc);
    sqlite3_close(target);
    return rc == SQLITE_OK;
}

std::vector<std::string> PrefStore::Keys() const {
    std::vector<std::string> keys;
    if (db_ == nullptr) return keys;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key FROM prefs ORDER BY key", -1, &statement, nullptr) != SQLITE_OK) {
        Log::Errorf("Preference store: listing the keys failed: {}", sqlite3_errmsg(db_));
        return keys;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        keys.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(statement);
    return keys;
}

int PrefStore::GetInt(std::string_view key, int defaultValue) const {
    int result = defaultValue;
    if (FindRow(key)) {
        if (sqlite3_column_type(selectStatement_, 0) == SQLITE_INTEGER) {
            const sqlite3_int64 stored = sqlite3_column_int64(selectStatement_, 0);
            if (stored >= std::numeric_limits<int>::min() && stored <= std::numeric_limits<int>::max()) {
                result = static_cast<int>(stored);
            } else {
                Log::Errorf("Preference store: \"{}\" holds {}, outside the int range; using the default {}",
                            key, stored, defaultValue);
            }
        } else if (sqlite3_column_type(selectStatement_, 1) == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(selectStatement_, 1));
            const int length = sqlite3_column_bytes(selectStatement_, 1);
            if (!ParseCleanInt(text, length, &result)) {
                result = defaultValue;
                Log::Errorf(
                    "Preference store: \"{}\" holds the text \"{}\", not an int; using the default {}", key,
                    Preview(text, length), defaultValue);
            }
        } else {
            Log::Errorf("Preference store: \"{}\" holds no int or text value; using the default {}", key,
                        defaultValue);
        }
    }
    FinishLookup();
    return result;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::string result(defaultValue);
    if (FindRow(key)) {
        if (sqlite3_column_type(selectStatement_, 1) == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(selectStatement_, 1));
            result.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(selectStatement_, 1)));
        } else if (sqlite3_column_type(selectStatement_, 0) == SQLITE_INTEGER) {
            // An int reads as its decimal text, the mirror of GetInt on a numeric string.
            result = std::to_string(sqlite3_column_int64(selectStatement_, 0));
        } else {
            Log::Errorf("Preference store: \"{}\" holds no int or text value; using the default \"{}\"", key,
                        defaultValue);
        }
    }
    FinishLookup();
    return result;
}

bool PrefStore::SetInt(std::string_view key, int value) {
    return Write(GroupWrite::Kind::Int, key, value, {});
}

bool PrefStore::SetString(std::string_view key, std::string_view value) {
    return Write(GroupWrite::Kind::Text, key, 0, value);
}

bool PrefStore::DeleteKey(std::string_view key) { return Write(GroupWrite::Kind::Delete, key, 0, {}); }

int PrefStore::RunStatement(GroupWrite::Kind kind, std::string_view key, int intValue, std::string_view text) {
    sqlite3_stmt* statement = kind == GroupWrite::Kind::Delete ? deleteStatement_ : upsertStatement_;
    if (statement == nullptr) return SQLITE_MISUSE;
    BindKey(statement, key);
    if (kind == GroupWrite::Kind::Int) {
        sqlite3_bind_int64(statement, 2, intValue);
        sqlite3_bind_null(statement, 3);
    } else if (kind == GroupWrite::Kind::Text) {
        sqlite3_bind_null(statement, 2);
        sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    // Outside an explicit transaction SQLite commits each statement on its own:
    // when step reports DONE, the change is in the WAL and synced.
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc;
}

bool PrefStore::Write(GroupWrite::Kind kind, std::string_view key, int intValue, std::string_view text) {
    const char* action = kind == GroupWrite::Kind::Delete ? "deleting" : "saving";
    if (db_ == nullptr) {
        Log::Errorf("Preference store \"{}\" is not open; {} \"{}\" was lost", path_.string(), action, key);
        return false;
    }
    if (groupDepth_ > 0) {
        groupWrites_.push_back({kind, std::string(key), intValue, std::string(text)});
        if (!groupStarted_ || groupFailed_) return false;
        const int rc = RunStatement(kind, key, intValue, text);
        if (rc == SQLITE_DONE) return true;
        groupFailed_ = true;
        groupFailure_ = rc;
        Log::Errorf("Preference store \"{}\": {} \"{}\" failed ({}); its write group will not be stored",
                    path_.string(), action, key, ErrorText(db_, rc));
        return false;
    }
    const int rc = RunStatement(kind, key, intValue, text);
    if (rc == SQLITE_DONE) return persistent_;
    Log::Errorf("Preference store \"{}\": {} \"{}\" failed ({})", path_.string(), action, key,
                ErrorText(db_, rc));
    if (IsBusy(rc) || !persistent_) return false;
    // The file refuses writes (a full disk, a folder turned read-only): the
    // session goes on from memory, this write included, so reads still see it.
    SwitchToMemory(ErrorText(db_, rc));
    RunStatement(kind, key, intValue, text);
    return false;
}

PrefStore::WriteGroup::WriteGroup(PrefStore& store) : store_(&store) { store_->BeginGroup(); }

PrefStore::WriteGroup::~WriteGroup() { Commit(); }

bool PrefStore::WriteGroup::Commit() {
    if (!open_) return true;
    open_ = false;
    return store_->EndGroup();
}

void PrefStore::BeginGroup() {
    if (groupDepth_++ > 0) return;
    groupStarted_ = false;
    groupFailed_ = false;
    groupFailure_ = 0;
    groupWrites_.clear();
    if (db_ == nullptr) return;
    // IMMEDIATE takes the write lock now (waiting out the busy time-out), so a
    // second process cannot slip a write in between the group's reads and writes.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !IsBusy(rc) && persistent_) {
        SwitchToMemory(ErrorText(db_, rc));
        rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        Log::Errorf("Preference store \"{}\": starting a write group failed ({}); none of its writes will be stored",
                    path_.string(), ErrorText(db_, rc));
        return;
    }
    groupStarted_ = true;
}

bool PrefStore::EndGroup() {
    if (groupDepth_ == 0) return false;
    if (--groupDepth_ > 0) return true;
    const std::size_t writes = groupWrites_.size();
    if (db_ == nullptr || !groupStarted_) {
        groupWrites_.clear();
        if (writes > 0)
            Log::Errorf("Preference store \"{}\": a write group of {} write(s) was not stored", path_.string(),
                        writes);
        return false;
    }
    groupStarted_ = false;
    int rc = groupFailed_ ? groupFailure_ : sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (!groupFailed_ && rc == SQLITE_OK) {
        groupWrites_.clear();
        return persistent_;
    }
    if (!groupFailed_)
        Log::Errorf(
            "Preference store \"{}\": committing a write group failed ({}); none of its writes were stored",
            path_.string(), ErrorText(db_, rc));
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!IsBusy(rc) && persistent_) {
        SwitchToMemory(ErrorText(db_, rc));
        ReplayGroupInMemory();
    }
    groupWrites_.clear();
    return false;
}

void PrefStore::ReplayGroupInMemory() {
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    for (const GroupWrite& write : groupWrites_) RunStatement(write.kind, write.key, write.intValue, write.text);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
}

}  // namespace sr
