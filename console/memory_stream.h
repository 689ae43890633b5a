#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/stream.h"

namespace console {

// Input from bytes held in memory, handed out at most `blockSize` bytes per
// read, so that a caller's handling of lines across blocks can be exercised.
class StringInput final : public Input {
 public:
  explicit StringInput(std::string bytes, std::size_t blockSize = 64 * 1024)
      : bytes_(std::move(bytes)), blockSize_(std::max<std::size_t>(blockSize, 1)) {}

  std::ptrdiff_t read(char* buffer, std::size_t capacity) override {
    std::size_t n = std::min({capacity, blockSize_, bytes_.size() - offset_});
    std::memcpy(buffer, bytes_.data() + offset_, n);
    offset_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }

 private:
  std::string bytes_;
  std::size_t blockSize_;
  std::size_t offset_ = 0;
};

// Output kept in memory; remembers each put() separately so that a caller can
// check how the bytes were divided into writes.
class StringOutput final : public Output {
 public:
  // Everything written so far.
  const std::string& text() const { return text_; }
  // The bytes of each put(), in order.
  const std::vector<std::string>& puts() const { return puts_; }

 private:
  void deliver(std::string_view bytes) override {
    text_.append(bytes);
    puts_.emplace_back(bytes);
  }

  std::string text_;
  std::vector<std::string> puts_;
};

}  // namespace console
