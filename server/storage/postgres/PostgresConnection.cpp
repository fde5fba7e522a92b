/*
 * Runs SQL over one libpqxx session, turning SqlValue parameters into text and result cells back
 * into SqlValue by column type. Run prepares a statement text on first use and reuses it by name
 * after that. Transactions are plain BEGIN, COMMIT and ROLLBACK sent through Script, so one can
 * span several Run calls; the pqxx::nontransaction in Run and Script adds none of its own. Errors
 * from pqxx leave as StorageError, except in Rollback, which drops them.
 */
#include "server/storage/postgres/PostgresConnection.h"

#include <pqxx/pqxx>

#include "server/storage/StorageError.h"

namespace qxs {
namespace {
// Type oids of the columns the schema uses.
constexpr pqxx::oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701,
                    kNumeric = 1700;

// Writes bytea's hex input form: the bytes 0a ff become \x0aff.
std::string ToHex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out = "\\x";
    out.reserve(2 + bytes.size() * 2);
    for (uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

// Reverses ToHex. Text without the \x prefix gives an empty vector, and a last digit without a
// partner is dropped.
std::vector<uint8_t> FromHex(const char* text, size_t size) {
    std::vector<uint8_t> out;
    if (size < 2 || text[0] != '\\' || text[1] != 'x') return out;
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    out.reserve((size - 2) / 2);
    for (size_t i = 2; i + 1 < size; i += 2) out.push_back(static_cast<uint8_t>(nibble(text[i]) << 4 | nibble(text[i + 1])));
    return out;
}
}  // namespace

PostgresConnection::PostgresConnection(const std::string& url) {
    try {
        conn_ = std::make_unique<pqxx::connection>(url);
    } catch (const std::exception& e) {
        throw StorageError(std::string("cannot connect to PostgreSQL: ") + e.what());
    }
}

PostgresConnection::~PostgresConnection() = default;

bool PostgresConnection::broken() const { return !conn_ || !conn_->is_open(); }

SqlResult PostgresConnection::Run(std::string_view sql, const std::vector<SqlValue>& params) {
    try {
        std::string key(sql);
        auto it = prepared_.find(key);
        if (it == prepared_.end()) {
            // Entries are never removed, so the count gives a fresh name: s0, then s1. The entry
            // is added only after prepare succeeds, so a refused statement is not remembered.
            std::string name = "s" + std::to_string(prepared_.size());
            conn_->prepare(name, key);
            it = prepared_.emplace(key, name).first;
        }
        // Every value goes as text (bytes in bytea's hex form); the server
        // infers the types from the statement.
        std::vector<std::string> texts(params.size());
        // A pointer left null is sent as SQL NULL. texts has its full size from the start, so the
        // c_str pointers stay valid until the call.
        std::vector<const char*> values(params.size(), nullptr);
        for (size_t i = 0; i < params.size(); ++i) {
            const SqlValue& v = params[i];
            if (std::holds_alternative<std::monostate>(v)) continue;
            if (auto* n = std::get_if<int64_t>(&v)) texts[i] = std::to_string(*n);
            else if (auto* d = std::get_if<double>(&v)) texts[i] = pqxx::to_string(*d);
            else if (auto* t = std::get_if<std::string>(&v)) texts[i] = *t;
            else if (auto* b = std::get_if<SqlBlob>(&v)) texts[i] = ToHex(b->bytes);
            values[i] = texts[i].c_str();
        }
        pqxx::nontransaction tx(*conn_);
        pqxx::result r = tx.exec_prepared(it->second, pqxx::prepare::make_dynamic_params(values));
        SqlResult out;
        out.rows.reserve(r.size());
        for (const auto& row : r) {
            auto& cells = out.rows.emplace_back();
            cells.reserve(row.size());
            for (const auto& f : row) {
                if (f.is_null()) {
                    cells.emplace_back(std::monostate{});
                    continue;
                }
                // Integers widen to int64_t, numeric becomes a double and may lose digits, bool
                // becomes 1 or 0; other types, such as timestamps, stay text.
                switch (f.type()) {
                    case kInt2:
                    case kInt4:
                    case kInt8: cells.emplace_back(static_cast<int64_t>(std::strtoll(f.c_str(), nullptr, 10))); break;
                    case kFloat4:
                    case kFloat8:
                    case kNumeric: cells.emplace_back(std::strtod(f.c_str(), nullptr)); break;
                    case kBool: cells.emplace_back(int64_t{f.c_str()[0] == 't' ? 1 : 0}); break;
                    case kBytea: cells.emplace_back(SqlBlob{FromHex(f.c_str(), f.size())}); break;
                    default: cells.emplace_back(std::string(f.c_str(), f.size()));
                }
            }
        }
        return out;
    } catch (const StorageError&) {
        // Comes before the std::exception handler, which would catch this derived type too and add
        // its prefix.
        throw;
    } catch (const std::exception& e) {
        throw StorageError(std::string("PostgreSQL: ") + e.what());
    }
}

void PostgresConnection::Script(std::string_view sql) {
    try {
        pqxx::nontransaction tx(*conn_);
        tx.exec(std::string(sql));
    } catch (const std::exception& e) {
        throw StorageError(std::string("PostgreSQL script: ") + e.what());
    }
}

void PostgresConnection::Begin() {
    Script("BEGIN");
    inTransaction_ = true;
}
void PostgresConnection::Commit() {
    // If this throws, inTransaction_ stays true and a later Rollback still sends ROLLBACK.
    Script("COMMIT");
    inTransaction_ = false;
}
void PostgresConnection::Rollback() {
    if (!inTransaction_) return;
    // Cleared first, so a failed ROLLBACK is not repeated. The error is dropped, as the pool calls
    // this from a shared_ptr deleter.
    inTransaction_ = false;
    try {
        Script("ROLLBACK");
    } catch (const StorageError&) {
    }
}

}  // namespace qxs
