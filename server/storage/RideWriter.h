#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "server/storage/RideRecord.h"
#include "server/storage/ScoreRecord.h"
#include "server/storage/SqlDatabase.h"

namespace qxs {

// Group commit of ride reports: the reports handed in at the same time are
// written in one transaction, so a burst costs one commit (and, on SQLite,
// one turn of the writer lock) instead of one each. The first caller to find
// no write under way writes the batch itself (so a lone report never waits
// for another thread); callers arriving meanwhile queue up, and when the
// batch is done the first of them writes the next one. Run returns only
// after the transaction holding its report has committed. When a batch
// fails, it is rolled back and each report is written again in a
// transaction of its own, so a failing report fails only itself.
class RideWriter {
public:
    // One report and, once written, what became of it.
    struct Write {
        const RideRecord* ride = nullptr;
        const ScoreRecord* score = nullptr;
        int64_t coins = 0;
        int64_t expireBefore = 0;
        std::optional<RideStatus> status;  // stored with this status; none: the uuid existed
    };
    // Write statements on the connection given, inside an open transaction,
    // set each `status` and throw on failure. They may be run again on the
    // same reports after a rollback.
    using One = std::function<void(SqlConnection&, Write&)>;
    using Many = std::function<void(SqlConnection&, const std::vector<Write*>&)>;

    // Without `many`, a batch is written report by report with `one`.
    RideWriter(std::shared_ptr<SqlDatabase> database, size_t maxBatch, One one, Many many = {});
    RideWriter(const RideWriter&) = delete;
    RideWriter& operator=(const RideWriter&) = delete;

    // Writes `write` and waits for its commit; rethrows its own failure.
    void Run(Write& write);

private:
    struct Job {
        Write* write;
        std::exception_ptr error;
        bool done = false;
        bool leads = false;  // its caller writes the next batch
        std::condition_variable wake;
    };
    void ApplyBatch(const std::vector<Job*>& batch);
    void ApplyAlone(Job& job);
    SqlConnection& Connection();

    std::shared_ptr<SqlDatabase> db_;
    size_t maxBatch_;
    One one_;
    Many many_;
    std::shared_ptr<SqlConnection> conn_;  // the writing caller's; kept between batches, dropped after a failure
    std::mutex mutex_;
    std::deque<Job*> queue_;
    bool writing_ = false;  // a caller is writing a batch
};

}  // namespace qxs
