/*
 * Worker threads push shared requests onto a process-wide queue and block on its condition
 * variable until the GUI thread marks them done. The GUI thread takes the whole queue at once and
 * runs each call outside the lock. On a stop request the waiter marks its request withdrawn and
 * removes it, and the GUI thread skips withdrawn requests.
 */
#include "ui/synchronize.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace run::ui {

namespace {

struct TRequest {
  std::function<void()> Call;
  bool Done = false;
  bool Withdrawn = false;
};

struct TQueue {
  std::mutex Lock;
  std::condition_variable_any Changed;
  std::deque<std::shared_ptr<TRequest>> Requests;
};

// Never destroyed: a thread stopped while statics go away at exit still finds it.
TQueue& Queue() {
  static auto* queue = new TQueue;
  return *queue;
}

} // namespace

bool Synchronize(std::function<void()> call, std::stop_token stop) {
  TQueue& queue = Queue();
  auto request = std::make_shared<TRequest>();
  request->Call = std::move(call);
  std::unique_lock lock(queue.Lock);
  queue.Requests.push_back(request);
  // The wait returns the predicate, so false means stop was requested before the call finished.
  if (queue.Changed.wait(lock, stop, [&] { return request->Done; })) return true;
  // Set under the lock, so the check in CheckSynchronize sees it even after the request has left
  // the queue.
  request->Withdrawn = true;
  std::erase(queue.Requests, request);
  return false;
}

bool CheckSynchronize() {
  TQueue& queue = Queue();
  std::deque<std::shared_ptr<TRequest>> requests;
  {
    std::lock_guard lock(queue.Lock);
    // Swapped out so that calls queued while these run wait for the next round.
    requests.swap(queue.Requests);
  }
  const bool any = !requests.empty();
  while (!requests.empty()) {
    const std::shared_ptr<TRequest> request = requests.front();
    requests.pop_front();
    {
      std::lock_guard lock(queue.Lock);
      if (request->Withdrawn) continue;
    }
    // Done is set in a destructor, so the waiting thread is woken even when the call throws.
    struct Release {
      TQueue& Queue;
      TRequest& Request;
      ~Release() {
        std::lock_guard lock(Queue.Lock);
        Request.Done = true;
        Queue.Changed.notify_all();
      }
    } release{queue, *request};
    try {
      request->Call();
    } catch (...) {
      // Calls not yet run go back to the queue for the next round.
      std::lock_guard lock(queue.Lock);
      // The unrun calls go in front, keeping their order ahead of newer ones.
      queue.Requests.insert(queue.Requests.begin(), requests.begin(), requests.end());
      throw;
    }
  }
  return any;
}

} // namespace run::ui
