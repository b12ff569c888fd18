#pragma once
// Where the command processor's lines come from: a command text is either
// processed as it stands, once, or it is a reference to lines of a text file
// (with flow commands applied). The processor only sees this interface.

#include <string>
#include <string_view>

namespace v2 {

class CommandInput {
 public:
  virtual ~CommandInput() = default;

  // Takes the working text. 0: ready (plain text or a valid reference);
  // -1: an error was reported.
  virtual int Open(std::string_view text) = 0;
  // The next line to process, tag prefix removed. 1: `line` holds it;
  // 0: no lines remain; -1: an error was reported.
  virtual int NextLine(std::string& line) = 0;
  // Whether the lines come from a file, and the number in that file of the
  // line last delivered (for messages).
  virtual bool FromFile() const = 0;
  virtual long LastLineNumber() const = 0;
};

// The text itself, once.
class PlainCommandInput final : public CommandInput {
 public:
  int Open(std::string_view text) override {
    text_ = std::string(text);
    delivered_ = false;
    return 0;
  }
  int NextLine(std::string& line) override {
    if (delivered_) return 0;
    delivered_ = true;
    line = text_;
    return 1;
  }
  bool FromFile() const override { return false; }
  long LastLineNumber() const override { return 0; }

 private:
  std::string text_;
  bool delivered_ = true;
};

}  // namespace v2
