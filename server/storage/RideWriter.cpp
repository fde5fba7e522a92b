/*
 * Queues each caller's report as a job on that caller's stack and lets one caller at a time write
 * for the rest. The lock guards the queue and the job flags and is released while a batch is
 * written, so new reports can queue meanwhile. writing_ stays true while the lead passes from one
 * caller to the next, so conn_ is used by one thread at a time without the lock.
 */
#include "server/storage/RideWriter.h"

namespace qxs {

// A maxBatch of 0 becomes 1, as empty batches would never finish the writer's own job.
RideWriter::RideWriter(std::shared_ptr<SqlDatabase> database, size_t maxBatch, One one, Many many)
    : db_(std::move(database)), maxBatch_(maxBatch ? maxBatch : 1), one_(std::move(one)), many_(std::move(many)) {}

void RideWriter::Run(Write& write) {
    Job job{&write, nullptr, false, false, {}};
    std::unique_lock lock(mutex_);
    queue_.push_back(&job);
    if (writing_) {
        job.wake.wait(lock, [&] { return job.done || job.leads; });
        if (job.done) {
            lock.unlock();
            if (job.error) std::rethrow_exception(job.error);
            return;
        }
    }
    writing_ = true;
    // Writes batches from the front of the queue until its own is written.
    while (!job.done) {
        std::vector<Job*> batch;
        while (!queue_.empty() && batch.size() < maxBatch_) {
            batch.push_back(queue_.front());
            queue_.pop_front();
        }
        lock.unlock();
        ApplyBatch(batch);
        lock.lock();
        // Flagged and notified under the lock: a job lives on its caller's stack and is gone once
        // that caller sees done and returns.
        for (Job* j : batch) {
            j->done = true;
            if (j != &job) j->wake.notify_one();
        }
    }
    if (queue_.empty()) {
        writing_ = false;
    } else {
        queue_.front()->leads = true;
        queue_.front()->wake.notify_one();
    }
    lock.unlock();
    if (job.error) std::rethrow_exception(job.error);
}

SqlConnection& RideWriter::Connection() {
    if (!conn_) conn_ = db_->Acquire();
    return *conn_;
}

void RideWriter::ApplyBatch(const std::vector<Job*>& batch) {
    if (batch.size() == 1) {
        ApplyAlone(*batch.front());
        return;
    }
    try {
        SqlConnection& c = Connection();
        c.Begin();
        try {
            if (many_) {
                std::vector<Write*> writes;
                writes.reserve(batch.size());
                for (Job* job : batch) writes.push_back(job->write);
                many_(c, writes);
            } else {
                for (Job* job : batch) one_(c, *job->write);
            }
            c.Commit();
            return;
        } catch (...) {
            c.Rollback();
            throw;
        }
    } catch (...) {
        conn_.reset();  // a fresh lease for the retries: this one may be broken
    }
    for (Job* job : batch) ApplyAlone(*job);
}

void RideWriter::ApplyAlone(Job& job) {
    try {
        SqlConnection& c = Connection();
        c.Begin();
        try {
            one_(c, *job.write);
            c.Commit();
        } catch (...) {
            c.Rollback();
            throw;
        }
    } catch (...) {
        conn_.reset();
        // Kept for the caller's own thread, which rethrows it in Run.
        job.error = std::current_exception();
    }
}

}  // namespace qxs
