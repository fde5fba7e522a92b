/*
 * Runs SQL on one SQLite handle, caching each prepared statement by its text and resetting it
 * after use. Writers of the process take turns on the shared writer_: Run takes it for a single
 * writing statement, while Begin holds it until Commit or Rollback, and inTransaction_ tells Run
 * that it is already held. Failures leave as StorageError with SQLite's message. The handle is
 * opened without SQLite's own mutex, so only one thread at a time may use a connection.
 */
#include "server/storage/sqlite/SqliteConnection.h"

#include <sqlite3.h>

#include "server/storage/StorageError.h"

namespace qxs {
namespace {
// Statements are written with PostgreSQL's $N placeholders; SQLite reads ?N
// with the same numbering.
std::string ToSqlitePlaceholders(std::string_view sql) {
    std::string out(sql);
    for (char& c : out)
        if (c == '$') c = '?';
    return out;
}

// Returns a cached statement to its start on every way out of Run, so the next use finds no open
// cursor and no old bindings.
class StatementReset {
public:
    explicit StatementReset(sqlite3_stmt* s) : s_(s) {}
    ~StatementReset() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StatementReset(const StatementReset&) = delete;
    StatementReset& operator=(const StatementReset&) = delete;

private:
    sqlite3_stmt* s_;
};
}  // namespace

SqliteConnection::SqliteConnection(const std::filesystem::path& file, std::mutex& writer) : writer_(writer) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; it carries the message and
        // must still be closed.
        std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError("cannot open " + file.string() + ": " + why);
    }
    // Waits up to 10 seconds for a lock that writer_ cannot arbitrate, such as another process's.
    sqlite3_busy_timeout(db_, 10000);
    // Switching to WAL can write to the file, so it takes its turn with the other writers.
    std::lock_guard lock(writer_);
    Script("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

SqliteConnection::~SqliteConnection() {
    // sqlite3_close refuses to close a handle that still has unfinalized statements.
    for (auto& [sql, s] : statements_) sqlite3_finalize(s);
    sqlite3_close(db_);
}

void SqliteConnection::Fail(const std::string& what) { throw StorageError(what + ": " + sqlite3_errmsg(db_)); }

sqlite3_stmt* SqliteConnection::Prepare(std::string_view sql) {
    std::string key(sql);
    if (auto it = statements_.find(key); it != statements_.end()) return it->second;
    sqlite3_stmt* s = nullptr;
    std::string text = ToSqlitePlaceholders(sql);
    if (sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
        SQLITE_OK)
        Fail("cannot prepare a statement");
    statements_.emplace(std::move(key), s);
    return s;
}

SqlResult SqliteConnection::Run(std::string_view sql, const std::vector<SqlValue>& params) {
    sqlite3_stmt* s = Prepare(sql);
    std::unique_lock<std::mutex> writing;
    // Inside a transaction Begin already holds writer_; locking the non-recursive mutex again
    // would deadlock.
    if (!inTransaction_ && !sqlite3_stmt_readonly(s)) writing = std::unique_lock(writer_);
    // Declared after the lock, so the statement is reset before writer_ is released.
    StatementReset reset(s);
    for (size_t i = 0; i < params.size(); ++i) {
        int at = static_cast<int>(i + 1);
        const SqlValue& v = params[i];
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::monostate>(v)) rc = sqlite3_bind_null(s, at);
        else if (auto* n = std::get_if<int64_t>(&v)) rc = sqlite3_bind_int64(s, at, *n);
        else if (auto* d = std::get_if<double>(&v)) rc = sqlite3_bind_double(s, at, *d);
        else if (auto* t = std::get_if<std::string>(&v))
            rc = sqlite3_bind_text64(s, at, t->data(), t->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        else if (auto* b = std::get_if<SqlBlob>(&v))
            rc = sqlite3_bind_blob64(s, at, b->bytes.data(), b->bytes.size(), SQLITE_TRANSIENT);
        if (rc != SQLITE_OK) Fail("cannot bind a parameter");
    }
    SqlResult result;
    for (;;) {
        int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) Fail("statement failed");
        int n = sqlite3_column_count(s);
        auto& row = result.rows.emplace_back();
        row.reserve(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(s, c)) {
                case SQLITE_INTEGER: row.emplace_back(static_cast<int64_t>(sqlite3_column_int64(s, c))); break;
                case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(s, c)); break;
                case SQLITE_TEXT: {
                    // The text call comes first because it may convert the encoding, and the byte
                    // count must describe the converted form.
                    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                    row.emplace_back(std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, c))));
                    break;
                }
                case SQLITE_BLOB: {
                    auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(s, c));
                    SqlBlob blob;
                    blob.bytes.assign(p, p + sqlite3_column_bytes(s, c));
                    row.emplace_back(std::move(blob));
                    break;
                }
                default: row.emplace_back(std::monostate{});
            }
        }
    }
    return result;
}

void SqliteConnection::Script(std::string_view sql) {
    std::string text(sql);
    char* error = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string why = error ? error : "unknown error";
        sqlite3_free(error);
        throw StorageError("script failed: " + why);
    }
}

void SqliteConnection::Begin() {
    writer_.lock();
    // Set before Run, which would otherwise try to lock writer_ a second time: SQLite counts BEGIN
    // IMMEDIATE as a writing statement.
    inTransaction_ = true;
    try {
        Run("BEGIN IMMEDIATE", {});
    } catch (...) {
        inTransaction_ = false;
        writer_.unlock();
        throw;
    }
}

void SqliteConnection::Commit() {
    try {
        Run("COMMIT", {});
    } catch (...) {
        // Rollback ends what is still open and releases writer_; the rethrow then skips the unlock
        // below.
        Rollback();
        throw;
    }
    inTransaction_ = false;
    writer_.unlock();
}

void SqliteConnection::Rollback() {
    // SQLite may have rolled back by itself after an error; autocommit is then on again and no
    // ROLLBACK is sent.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (inTransaction_) {
        inTransaction_ = false;
        writer_.unlock();
    }
}

}  // namespace qxs
