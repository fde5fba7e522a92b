#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "server/storage/SqlDatabase.h"

namespace qxs {

// Group commit: writes handed in at the same time are applied by one thread
// in one transaction, so a burst of ride reports costs one commit (and, on
// SQLite, one turn of the writer lock) instead of one each. Run returns only
// after the transaction holding its write has committed. When any write of a
// batch fails, the batch is rolled back and each of its writes is applied
// again in a transaction of its own, so a failing write fails only itself.
class RideWriter {
public:
    // Writes statements on the connection it is given; throws on failure. It
    // may be run more than once (after a rollback), so it must keep no state
    // of an earlier run.
    using Work = std::function<void(SqlConnection&)>;

    RideWriter(std::shared_ptr<SqlDatabase> database, size_t maxBatch);
    ~RideWriter();
    RideWriter(const RideWriter&) = delete;
    RideWriter& operator=(const RideWriter&) = delete;

    // Applies `work` and waits for its commit; rethrows its own failure.
    void Run(Work work);

private:
    struct Job {
        Work work;
        std::exception_ptr error;
        bool done = false;
    };
    void Loop();
    void ApplyBatch(std::deque<Job*>& batch);
    void ApplyAlone(Job& job);
    SqlConnection& Connection();

    std::shared_ptr<SqlDatabase> db_;
    size_t maxBatch_;
    std::shared_ptr<SqlConnection> conn_;  // kept between batches; dropped after a failure
    std::mutex mutex_;
    std::condition_variable queued_, finished_;
    std::deque<Job*> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace qxs
