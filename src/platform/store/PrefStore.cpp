#include "platform/store/PrefStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

#include "platform/core/Log.h"

namespace sr {
namespace {

// Another copy of the game holding the file briefly must not turn into a lost write.
constexpr int kBusyTimeoutMs = 2000;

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

std::string ErrorText(sqlite3* db, int resultCode) {
    std::string text = sqlite3_errstr(resultCode);
    if (db != nullptr) {
        const char* detail = sqlite3_errmsg(db);
        if (detail != nullptr && text != detail) text += std::string(": ") + detail;
    }
    return text;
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

void BindKey(sqlite3_stmt* statement, std::string_view key) {
    // Bound without a copy: every statement is reset before the call returns.
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

}  // namespace

PrefStore::PrefStore(const std::filesystem::path& file) : path_(file) {
    OpenResult result = OpenFile();
    if (result.outcome == OpenOutcome::Damaged) {
        MoveDamagedFileAside(result.reason);
        result = movedAside_.empty() ? OpenResult{OpenOutcome::Failed, result.reason} : OpenFile();
    }
    if (result.outcome != OpenOutcome::Opened) {
        Log::Errorf(
            "Preference store \"{}\" cannot be opened ({}); this session keeps preferences in memory only",
            path_.string(), result.reason);
        OpenInMemory();
    }
}

PrefStore::~PrefStore() { Close(); }

std::filesystem::path PrefStore::FileIn(const std::filesystem::path& dataDir) { return dataDir / "prefs.db"; }

PrefStore::OpenResult PrefStore::OpenFile() {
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
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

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
    if (setup != SQLITE_OK) return FailOpen(setup);
    OpenResult statements = PrepareStatements();
    if (statements.outcome != OpenOutcome::Opened) {
        Close();
        return statements;
    }
    if (sqlite3_db_readonly(db_, "main") == 1) {
        Log::Errorf("Preference store \"{}\" is read-only; changes will not be saved", path_.string());
    }
    persistent_ = true;
    return {OpenOutcome::Opened, {}};
}

PrefStore::OpenResult PrefStore::FailOpen(int resultCode) {
    OpenResult failure{IsDamage(resultCode) ? OpenOutcome::Damaged : OpenOutcome::Failed,
                       ErrorText(db_, resultCode)};
    Close();
    return failure;
}

PrefStore::OpenResult PrefStore::CheckFile() {
    // The first statement is the first real read: a file that is not a database fails here.
    std::string integrity;
    int rc = RunPragma(db_, "PRAGMA integrity_check", &integrity);
    if (rc != SQLITE_OK)
        return {IsDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::Failed, ErrorText(db_, rc)};
    if (integrity != "ok") return {OpenOutcome::Damaged, "integrity check failed: " + integrity};

    std::string prefsTables;
    std::string otherTables;
    rc = RunPragma(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                   &prefsTables);
    if (rc == SQLITE_OK) {
        rc = RunPragma(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name <> 'prefs'",
                       &otherTables);
    }
    if (rc != SQLITE_OK)
        return {IsDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::Failed, ErrorText(db_, rc)};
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
    // them again if anyone opens the moved copy to rescue data.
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

void PrefStore::SetInt(std::string_view key, int value) {
    if (upsertStatement_ != nullptr) {
        BindKey(upsertStatement_, key);
        sqlite3_bind_int64(upsertStatement_, 2, value);
        sqlite3_bind_null(upsertStatement_, 3);
    }
    RunWrite(upsertStatement_, "saving", key);
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
    if (upsertStatement_ != nullptr) {
        BindKey(upsertStatement_, key);
        sqlite3_bind_null(upsertStatement_, 2);
        sqlite3_bind_text(upsertStatement_, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    }
    RunWrite(upsertStatement_, "saving", key);
}

void PrefStore::DeleteKey(std::string_view key) {
    if (deleteStatement_ != nullptr) BindKey(deleteStatement_, key);
    RunWrite(deleteStatement_, "deleting", key);
}

void PrefStore::RunWrite(sqlite3_stmt* statement, std::string_view action, std::string_view key) {
    if (statement == nullptr) {
        Log::Errorf("Preference store \"{}\" is not open; {} \"{}\" was lost", path_.string(), action, key);
        return;
    }
    // Outside an explicit transaction SQLite commits each statement on its own:
    // when step reports DONE, the change is in the WAL and synced.
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        Log::Errorf("Preference store \"{}\": {} \"{}\" failed ({})", path_.string(), action, key,
                    ErrorText(db_, rc));
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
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
    if (db_ == nullptr) return;
    // IMMEDIATE takes the write lock now (waiting out the busy time-out), so a
    // second process cannot slip a write in between the group's reads and writes.
    const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::Errorf("Preference store \"{}\": starting a write group failed ({}); its writes go one by one",
                    path_.string(), ErrorText(db_, rc));
        return;
    }
    groupStarted_ = true;
}

bool PrefStore::EndGroup() {
    if (groupDepth_ == 0) return false;
    if (--groupDepth_ > 0) return true;
    if (!groupStarted_ || db_ == nullptr) return db_ != nullptr;
    groupStarted_ = false;
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    Log::Errorf("Preference store \"{}\": committing a write group failed ({}); none of its writes were stored",
                path_.string(), ErrorText(db_, rc));
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

}  // namespace sr
