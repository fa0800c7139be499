/*
 * Runs queued jobs first in, first out on worker threads, with one mutex over the queue, the held
 * bytes and the running count.
 */
#include "frames/DecodePool.h"

#include <algorithm>

namespace brisquen {

DecodePool::DecodePool(unsigned threads) {
  for (unsigned i = 0; i < std::max(threads, 1u); ++i) threads_.emplace_back([this] { Work(); });
}

DecodePool::~DecodePool() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  jobsCame_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void DecodePool::Add(std::function<void()> job, uint64_t bytes) {
  std::unique_lock lock(mutex_);
  // With 60 MiB held a job of 10 MiB waits; with nothing held even one of 100 MiB enters, or it
  // would wait for ever.
  jobDone_.wait(lock, [&] { return held_ == 0 || held_ + bytes <= kBudget; });
  held_ += bytes;
  jobs_.push_back({std::move(job), bytes});
  lock.unlock();
  jobsCame_.notify_one();
}

void DecodePool::Wait() {
  std::unique_lock lock(mutex_);
  jobDone_.wait(lock, [&] { return jobs_.empty() && running_ == 0; });
}

void DecodePool::Work() {
  for (;;) {
    std::unique_lock lock(mutex_);
    jobsCame_.wait(lock, [&] { return closing_ || !jobs_.empty(); });
    // Closing ends a worker only once the queue is empty, so jobs already added still run.
    if (jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    ++running_;
    lock.unlock();
    job.run();
    job.run = nullptr;  // its bytes go before the budget says they have
    lock.lock();
    --running_;
    held_ -= job.bytes;
    lock.unlock();
    jobDone_.notify_all();
  }
}

}  // namespace brisquen
