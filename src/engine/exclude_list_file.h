#pragma once
// /E "<file" references: the names of an exclude list file, read through
// the tagged-file line range the reference selects.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/exclude_list.h"
#include "tagged/tagged_file.h"

namespace v2 {

// The exclude spec one line of a list file gives, or nothing for a line
// without a name (empty, or a comment).
std::optional<std::string> ExcludeSpecOfLine(std::string_view line);

class ExcludeListFileReader final : public ExcludeListReader {
 public:
  ExcludeListFileReader(Reporter& reporter, const TaggedFile& tagged) : reporter_(reporter), tagged_(tagged) {}
  int Read(std::string_view text, std::vector<std::string>& specs) override;

 private:
  Reporter& reporter_;
  const TaggedFile& tagged_;
};

}  // namespace v2
