#include "mlib/page_toucher.h"

#include <cassert>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#if !defined(_WIN32)
#include <pthread.h>

#include <csignal>
#endif

namespace mlib {

namespace {

// Pages are of 4 KiB at least on every system the program is built for: a
// touch every 4 KiB reaches each one.
constexpr std::size_t kPage = 4096;

#if !defined(_WIN32)
// Blocks every signal in the calling thread while it lives, and so in the
// threads it starts meanwhile.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t old_;
};
#else
// Windows sends the console's events to a thread of their own.
struct SignalsBlocked {
  SignalsBlocked() {}  // not trivial: a variable of it is in use
};
#endif

// Blocks that may wait to be deleted at once. A library gives back a block
// at a time as its entries go, and a compaction its empty blocks together:
// those past these are deleted by the caller.
constexpr std::size_t kWaiting = 16;

struct Toucher {
  std::mutex mutex;
  std::condition_variable changed;
  void* at = nullptr;  // the range taken, until finish()
  std::size_t size = 0;
  bool done = false;  // the range at `at` is touched
  bool running = false;
  std::byte* waiting[kWaiting] = {};  // blocks to delete, the first `queued` of them
  std::size_t queued = 0;
  std::size_t pending = 0;            // blocks taken and not yet deleted
  std::size_t deleted = 0;            // blocks deleted, ever
  std::size_t deletedSeen = 0;        // `deleted` when the new-handler last looked
  std::new_handler before = nullptr;  // the new-handler installed before the thread's

  void work() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return (at != nullptr && !done) || queued > 0; });
      if (at != nullptr && !done) {
        // The range comes first: the caller carves it next.
        auto* const bytes = static_cast<volatile unsigned char*>(at);
        const std::size_t n = size;
        lock.unlock();
        for (std::size_t i = 0; i < n; i += kPage) bytes[i] = 0;
        if (n > 0) bytes[n - 1] = 0;  // the last page, when the range does not begin one
        lock.lock();
        done = true;
      } else {
        std::byte* const block = waiting[--queued];
        lock.unlock();
        delete[] block;
        lock.lock();
        --pending;
        ++deleted;
      }
      changed.notify_all();
    }
  }

  // Starts the thread, every signal blocked in it, and then installs the
  // new-handler. Throws what std::thread throws.
  void run() {
    const SignalsBlocked blocked;
    std::thread([this] { work(); }).detach();
    running = true;
    before = std::set_new_handler(whenShort);
  }

  // Starts the thread unless it runs. False when it cannot be had.
  bool started() noexcept {
    if (running) return true;
    try {
      run();
    } catch (...) {
      return false;  // no thread now; a later call asks again
    }
    return true;
  }

  // The new-handler: blocks are waiting, so memory will be had once they are
  // deleted.
  static void whenShort();
};

Toucher& toucher() {
  // Never destroyed, since its thread outlives main(); made in place, so
  // that it takes no memory from the heap.
  alignas(Toucher) static unsigned char storage[sizeof(Toucher)];
  static Toucher* const instance = new (storage) Toucher;
  return *instance;
}

void Toucher::whenShort() {
  Toucher& t = toucher();
  std::new_handler before;
  {
    std::unique_lock lock(t.mutex);
    // A block deleted since the handler last looked may have been deleted
    // after the allocation failed: it is tried again first.
    if (t.pending > 0 || t.deleted != t.deletedSeen) {
      t.changed.wait(lock, [&t] { return t.pending == 0; });
      t.deletedSeen = t.deleted;
      return;  // the allocation is tried again
    }
    before = t.before;
  }
  if (before == nullptr) throw std::bad_alloc();
  before();
}

}  // namespace

bool PageToucher::start(void* at, std::size_t size) noexcept {
  Toucher& t = toucher();
  const std::lock_guard lock(t.mutex);
  if (t.at != nullptr || !t.started()) return false;
  t.at = at;
  t.size = size;
  t.done = false;
  t.changed.notify_all();
  return true;
}

void PageToucher::finish(void* at) noexcept {
  Toucher& t = toucher();
  std::unique_lock lock(t.mutex);
  assert(t.at == at);
  (void)at;
  t.changed.wait(lock, [&t] { return t.done; });
  t.at = nullptr;
}

bool PageToucher::giveBack(std::unique_ptr<std::byte[]>& bytes) noexcept {
  Toucher& t = toucher();
  const std::lock_guard lock(t.mutex);
  if (t.queued == kWaiting || !t.started()) return false;
  t.waiting[t.queued++] = bytes.release();
  ++t.pending;
  t.changed.notify_all();
  return true;
}

void PageToucher::drain() noexcept {
  Toucher& t = toucher();
  std::unique_lock lock(t.mutex);
  t.changed.wait(lock, [&t] { return t.pending == 0; });
}

}  // namespace mlib
