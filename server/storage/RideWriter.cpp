#include "server/storage/RideWriter.h"

namespace qxs {

RideWriter::RideWriter(std::shared_ptr<SqlDatabase> database, size_t maxBatch, One one, Many many)
    : db_(std::move(database)),
      maxBatch_(maxBatch ? maxBatch : 1),
      one_(std::move(one)),
      many_(std::move(many)),
      thread_([this] { Loop(); }) {}

RideWriter::~RideWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    thread_.join();
}

void RideWriter::Run(Write& write) {
    Job job{&write, nullptr, false};
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(&job);
    }
    queued_.notify_one();
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return job.done; });
    if (job.error) std::rethrow_exception(job.error);
}

SqlConnection& RideWriter::Connection() {
    if (!conn_) conn_ = db_->Acquire();
    return *conn_;
}

void RideWriter::Loop() {
    for (;;) {
        std::vector<Job*> batch;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, nothing left
            while (!queue_.empty() && batch.size() < maxBatch_) {
                batch.push_back(queue_.front());
                queue_.pop_front();
            }
        }
        ApplyBatch(batch);
        {
            std::lock_guard lock(mutex_);
            for (Job* job : batch) job->done = true;
        }
        finished_.notify_all();
    }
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
        job.error = std::current_exception();
    }
}

}  // namespace qxs
