#pragma once

// A console for the editor's tests: the bytes typed, with events between
// them, handed out as a Frontend hands them; all of it ready at once unless
// a pause says otherwise.

#include <cstddef>
#include <deque>
#include <string>
#include <utility>

#include "editor/frontend.h"

namespace editor::fixture {

class ScriptedFrontend final : public Frontend, public ByteSource {
 public:
  // What the console does next, in order.
  struct Item {
    enum class Kind { Bytes, Pause, Interrupt, Resize } kind;
    std::string bytes;      // Bytes
    std::size_t width = 0;  // Resize: the new width
  };
  static Item bytes(std::string b) { return {Item::Kind::Bytes, std::move(b)}; }
  // The bytes before are read and drawn before those after come.
  static Item pause() { return {Item::Kind::Pause, {}}; }
  static Item interrupt() { return {Item::Kind::Interrupt, {}}; }
  static Item resize(std::size_t width) { return {Item::Kind::Resize, {}, width}; }

  explicit ScriptedFrontend(std::deque<Item> script, std::size_t width = 80)
      : script_(std::move(script)) {
    size_.width = width;
    size_.height = 24;
  }

  ByteSource& input() override { return *this; }
  bool ready() override {
    dropEmpty();
    return !script_.empty() && script_.front().kind == Item::Kind::Bytes;
  }
  Size size() override { return size_; }
  bool takeInterrupt() override { return std::exchange(interrupt_, false); }
  bool takeResize() override { return std::exchange(resized_, false); }
  bool takeStop() override { return false; }
  void suspend() override {}

  Got next(unsigned char& byte, int) override {
    dropEmpty();
    if (script_.empty()) return Got::End;
    Item& item = script_.front();
    switch (item.kind) {
      case Item::Kind::Bytes:
        byte = static_cast<unsigned char>(item.bytes.front());
        item.bytes.erase(0, 1);
        return Got::Byte;
      case Item::Kind::Pause:
        script_.pop_front();
        return next(byte, 0);
      case Item::Kind::Interrupt:
        interrupt_ = true;
        break;
      case Item::Kind::Resize:
        resized_ = true;
        size_.width = item.width;
        break;
    }
    script_.pop_front();
    return Got::Signal;
  }

 private:
  void dropEmpty() {
    while (!script_.empty() && script_.front().kind == Item::Kind::Bytes &&
           script_.front().bytes.empty()) {
      script_.pop_front();
    }
  }

  std::deque<Item> script_;
  Size size_;
  bool interrupt_ = false, resized_ = false;
};

}  // namespace editor::fixture
