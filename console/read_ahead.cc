#include "console/read_ahead.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>

namespace console {

namespace {

// Its own stack is small: the thread calls only read().
constexpr std::size_t kStack = 64 * 1024;

}  // namespace

ReadAhead::Pointer ReadAhead::start(Input& in, Wake wake) noexcept {
  void* const room = std::malloc(sizeof(ReadAhead));
  if (room == nullptr) return nullptr;
  Pointer ahead(new (room) ReadAhead(in, wake));
  if (!ahead->started_) ahead.reset();
  return ahead;
}

void ReadAhead::Free::operator()(ReadAhead* ahead) const noexcept {
  ahead->~ReadAhead();
  std::free(ahead);
}

ReadAhead::ReadAhead(Input& in, Wake wake) noexcept : in_(in), wake_(wake) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return;
  pthread_attr_setstacksize(&attributes,
                            std::max(kStack, static_cast<std::size_t>(PTHREAD_STACK_MIN)));
  sigset_t all, old;
  sigfillset(&all);
  // But for the terminal's stops of a job in the background: a read of the
  // terminal from the background then stops the program, as it should.
  sigdelset(&all, SIGTTIN);
  sigdelset(&all, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &all, &old);  // the thread inherits the mask
  started_ = pthread_create(&thread_, &attributes, &ReadAhead::run, this) == 0;
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  pthread_attr_destroy(&attributes);
}

ReadAhead::~ReadAhead() {
  if (!started_) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  emptied_.notify_one();
  if (wake_ != nullptr) wake_();
  pthread_join(thread_, nullptr);
}

void* ReadAhead::run(void* self) noexcept {
  static_cast<ReadAhead*>(self)->work();
  return nullptr;
}

void ReadAhead::work() noexcept {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (filledBlocks_ == kBlocks) {
      readerWaits_ = true;
      emptied_.wait(lock, [this] { return stopping_ || filledBlocks_ <= kBlocks / 2; });
      readerWaits_ = false;
    }
    if (stopping_) return;
    // The block past the filled ones is the thread's until it counts it filled.
    Block& block = blocks_[(head_ + filledBlocks_) % kBlocks];
    lock.unlock();
    const std::ptrdiff_t got = in_.read(block.bytes, kBlock);
    lock.lock();
    if (got > 0) {
      block.size = static_cast<std::size_t>(got);
      ++filledBlocks_;
    } else {
      last_ = got;
    }
    filled_.notify_one();
    if (got <= 0) return;
  }
}

std::ptrdiff_t ReadAhead::read(char* buffer, std::size_t capacity) {
  std::unique_lock lock(mutex_);
  filled_.wait(lock, [this] { return filledBlocks_ > 0 || last_ <= 0; });
  if (filledBlocks_ == 0) return last_;
  // The head block is read()'s until it counts it no longer filled: it is
  // copied without the lock.
  const Block& block = blocks_[head_];
  const std::size_t n = std::min(capacity, block.size - taken_);
  lock.unlock();
  std::memcpy(buffer, block.bytes + taken_, n);
  lock.lock();
  taken_ += n;
  if (taken_ == block.size) {
    taken_ = 0;
    head_ = (head_ + 1) % kBlocks;
    --filledBlocks_;
    if (readerWaits_ && filledBlocks_ == kBlocks / 2) emptied_.notify_one();
  }
  return static_cast<std::ptrdiff_t>(n);
}

bool ReadAhead::ready() {
  const std::lock_guard lock(mutex_);
  return filledBlocks_ > 0 || last_ <= 0;
}

}  // namespace console
