/*
 * Reads one section owner's part of the settings file before the full reader runs. PreReadSection
 * switches the owner off with an empty header, then hands each line to that owner's HandleSection
 * alone, so text belonging to other sections is simply not parsed and draws no message.
 */
#include "settings/position_preread.h"

#include "platform/case_lookup.h"
#include "platform/program_directory.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "settings/parse_token.h"

namespace v2 {

std::string PositionFileFor(const std::string& programDirectory, const std::string& executablePath) {
  if (executablePath.empty()) return {};
  // The name exactly when it exists, else the one that differs only in case.
  return CaseLookup().Resolve(programDirectory + "/" + ExecutableBaseName(executablePath) + ".ini",
                              programDirectory.size());
}

void PreReadPositions(WindowPositions& positions, const std::string& hostPath) { PreReadSection(positions, hostPath); }

void PreReadSection(SectionOwner& owner, const std::string& hostPath) {
  std::string text;
  if (hostPath.empty() || ReadWholeFile(hostPath, text) != 0) return;
  std::size_t pos = 0;
  // "[]" matches no header name, so the owner stays off until its own header appears.
  owner.HandleSection("[]", pos);
  TextLines lines(text, kCommandCapacity - 1);
  std::string_view line;
  while (lines.Next(line)) {
    line.remove_prefix(SkipBlanks(line, 0));
    line = line.substr(0, line.find('\r'));
    pos = 0;
    for (;;) {
      const std::size_t before = pos;
      owner.HandleSection(line, pos);
      pos = SkipBlanks(line, pos);
      // The loop stops at the line end or when a pass consumes nothing, so unrecognised text
      // cannot loop forever.
      if (pos >= line.size() || pos == before) break;
    }
  }
}

}  // namespace v2
