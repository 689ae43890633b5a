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

struct Toucher {
  std::mutex mutex;
  std::condition_variable changed;
  void* at = nullptr;  // the range taken, until finish()
  std::size_t size = 0;
  bool done = false;  // the range at `at` is touched
  bool running = false;

  void work() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return at != nullptr && !done; });
      auto* const bytes = static_cast<volatile unsigned char*>(at);
      const std::size_t n = size;
      lock.unlock();
      for (std::size_t i = 0; i < n; i += kPage) bytes[i] = 0;
      if (n > 0) bytes[n - 1] = 0;  // the last page, when the range does not begin one
      lock.lock();
      done = true;
      changed.notify_all();
    }
  }

  // Starts the thread, every signal blocked in it. Throws what std::thread throws.
  void run() {
    const SignalsBlocked blocked;
    std::thread([this] { work(); }).detach();
    running = true;
  }
};

Toucher& toucher() {
  // Never destroyed, since its thread outlives main(); made in place, so
  // that it takes no memory from the heap.
  alignas(Toucher) static unsigned char storage[sizeof(Toucher)];
  static Toucher* const instance = new (storage) Toucher;
  return *instance;
}

}  // namespace

bool PageToucher::start(void* at, std::size_t size) noexcept {
  Toucher& t = toucher();
  const std::lock_guard lock(t.mutex);
  if (t.at != nullptr) return false;
  if (!t.running) {
    try {
      t.run();
    } catch (...) {
      return false;  // no thread now; a later range asks again
    }
  }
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

}  // namespace mlib
