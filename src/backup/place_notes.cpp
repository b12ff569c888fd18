#include "backup/place_notes.h"

#include <cctype>

#include "platform/text.h"

namespace v2 {

namespace {

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

bool DrivePathAt(std::string_view text, std::size_t at) {
  return at + 2 < text.size() && IsLetter(text[at]) && text[at + 1] == ':' && text[at + 2] == '\\';
}

// The Windows path a message names: quoted, or else running to its end.
std::string PathIn(std::string_view message) {
  for (std::size_t at = message.find('"'); at != std::string_view::npos; at = message.find('"', at + 1)) {
    if (!DrivePathAt(message, at + 1)) continue;
    const std::size_t end = message.find('"', at + 1);
    return std::string(message.substr(at + 1, end == std::string_view::npos ? end : end - at - 1));
  }
  for (std::size_t at = 0; at < message.size(); ++at)
    if ((at == 0 || message[at - 1] == ' ') && DrivePathAt(message, at)) return std::string(message.substr(at));
  return {};
}

// The letter of a message ending "Drive Letter: X".
char LetterIn(std::string_view message) {
  constexpr std::string_view kTail = "Drive Letter: ";
  if (message.size() != message.rfind(kTail) + kTail.size() + 1 || message.rfind(kTail) == std::string_view::npos)
    return 0;
  const char letter = ToUpperAscii(message.back());
  return IsLetter(letter) ? letter : 0;
}

// "E is /media/me/Backup, which is not mounted", when the letter is absent.
std::string AbsentLetter(const DriveTable& table, char letter) {
  if (table.Present(letter)) return {};
  const std::string* root = table.Root(letter);
  if (root == nullptr) return Format("%c has no folder (drive roots: %s)", letter, table.RootsText().c_str());
  return Format("%c is %s, which %s", letter, root->c_str(), table.Absence(letter).c_str());
}

// Where to put a control file so that FILE= finds it; `host` is the file
// the user may have meant.
std::string ControlFileHint(const std::string& host, const DriveFiles& files, const ControlFile& control) {
  const DriveTable& table = files.Drives();
  const std::string& programDirectory = control.ProgramDirectory();
  const char drive = programDirectory.empty() ? 'C' : ToUpperAscii(programDirectory[0]);
  const std::string* root = table.Root(drive);
  if (root == nullptr) return {};
  const auto windows = table.ToWindows(host);
  std::string example, exampleHost;
  if (windows && (*windows)[0] == drive && files.FileExists(*windows) == PathKind::kFile) {
    exampleHost = host;
    example = *windows;
  } else {
    const std::string name = host.substr(host.rfind('/') + 1);
    exampleHost = (*root == "/" ? std::string() : *root) + "/" + name;
    example = Format("%c:\\", drive) + name;
  }
  return Format("Control files are read from drive %c (%s); drive roots: %s. For %s write FILE=%s", drive,
                root->c_str(), table.RootsText().c_str(), exampleHost.c_str(), example.c_str());
}

}  // namespace

std::vector<std::string> PlaceNotes(std::string_view message, const DriveFiles& files, const ControlFile& control) {
  for (std::string_view suffix : {" - Command Line Parameter", " - INI File Parameter"})
    if (message.ends_with(suffix)) message.remove_suffix(suffix.size());
  const DriveTable& table = files.Drives();
  std::vector<std::string> notes;
  const std::string path = PathIn(message);
  const bool controlFile = message.starts_with("Unable to open INI File: \"");
  if (path.empty() && controlFile) {
    // A host path given to FILE=, as written.
    std::string host(message.substr(message.find('"') + 1));
    if (!host.empty() && host.back() == '"') host.pop_back();
    if (std::string hint = ControlFileHint(host, files, control); !hint.empty()) notes.push_back(std::move(hint));
    return notes;
  }
  if (path.empty()) {
    const char letter = LetterIn(message);
    if (letter == 0) return notes;
    std::string note = AbsentLetter(table, letter);
    const std::string* root = table.Root(letter);
    if (note.empty() && root != nullptr) {
      note = Format("%c is %s", letter, root->c_str());
      if (message.starts_with("Not Allowed Source")) note += "; the control file's ASD= line does not allow it";
      if (message.starts_with("Not Allowed Backup")) note += "; the control file's ABD= line does not allow it";
    }
    if (!note.empty()) notes.push_back(std::move(note));
    return notes;
  }
  const char letter = ToUpperAscii(path[0]);
  if (std::string absent = AbsentLetter(table, letter); !absent.empty()) {
    notes.push_back(std::move(absent));
  } else if (const auto host = files.ToHost(path); host && files.FileExists(path) == PathKind::kMissing) {
    // A path that is there is not what went wrong: the message says what did.
    std::string note = path + " is " + *host + ", which does not exist";
    if (message.starts_with("Invalid Backup Drive")) note += "; Make (MAKE=Y) creates it";
    notes.push_back(std::move(note));
  }
  if (controlFile) {
    // The path as if it had been meant as a host path.
    std::string host = path.substr(2);
    for (char& c : host) c = c == '\\' ? '/' : c;
    if (std::string hint = ControlFileHint(host, files, control); !hint.empty()) notes.push_back(std::move(hint));
  }
  return notes;
}

}  // namespace v2
