#pragma once
// Worker threads, as many as the machine has cores, that decode runs of frames while one
// thread reads their bytes. The bytes handed over and not yet decoded are held within a
// budget: the reader waits for room, so memory does not follow the file's size.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace brisquen {

class DecodePool {
 public:
  // The bytes of runs handed over and not yet decoded, at most (a larger run alone may pass).
  static constexpr uint64_t kBudget = 64 * 1024 * 1024;

  explicit DecodePool(unsigned threads = std::thread::hardware_concurrency());
  ~DecodePool();
  DecodePool(const DecodePool&) = delete;
  DecodePool& operator=(const DecodePool&) = delete;

  // Queues a job that holds `bytes` until it is done; waits until the budget has room for them.
  void Add(std::function<void()> job, uint64_t bytes);
  // Waits until every job is done.
  void Wait();

 private:
  struct Job {
    std::function<void()> run;
    uint64_t bytes;
  };
  void Work();

  std::mutex mutex_;
  std::condition_variable jobsCame_;  // the workers wait on it
  std::condition_variable jobDone_;   // the reader waits on it, for room or for the end
  std::deque<Job> jobs_;
  uint64_t held_ = 0;
  size_t running_ = 0;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace brisquen
