#pragma once
// The command processor's input when a command text may be a tagged-file
// reference: the text itself once, or the referenced lines one by one with
// the flow commands applied (the delivery cycle).

#include <string>
#include <string_view>

#include "settings/command_input.h"
#include "tagged/tagged_file.h"
#include "tagged/tagged_file_context.h"

namespace v2 {

class TaggedCommandInput final : public CommandInput {
 public:
  explicit TaggedCommandInput(const TaggedFile& tagged) : tagged_(tagged) {}

  int Open(std::string_view text) override;
  int NextLine(std::string& line) override;
  bool FromFile() const override { return context_.HasFile(); }
  long LastLineNumber() const override { return context_.lastLineRead; }

  const TaggedFileContext& Context() const { return context_; }

 private:
  const TaggedFile& tagged_;
  TaggedFileContext context_;
  std::string text_;
  bool open_ = false;
};

}  // namespace v2
