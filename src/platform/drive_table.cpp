/*
 * Builds the table from drive letters to host roots and answers questions about each letter.
 * FromEnvironment prefers a valid VELLORY2_DRIVES read through Parse. Otherwise Discover puts C on
 * "/" and applies the drive map file line by line through ForEachMapLine, reserving each letter
 * the map names. It then gives the mount points RemovableVolumeMounts returns to the free letters
 * from D on. Problems are gathered as messages in problems_. Set strips trailing slashes, so Root,
 * ToHost and ToWindows all compare against roots without one. Present, DriveType and Absence test
 * the root on disk at each call.
 */
#include "platform/drive_table.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/text.h"
#include "platform/text_file.h"

namespace v2 {

namespace {

int LetterIndex(char letter) {
  const char up = ToUpperAscii(letter);
  return (up >= 'A' && up <= 'Z') ? up - 'A' : -1;
}

// Only spaces and tabs are trimmed; text that is all blank gives "".
std::string Trimmed(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

// The first control character of a line (a tab counts as a blank), or -1.
// A NUL would end the root where the system reads it while the program
// goes on with the whole text: the two would name different folders.
int FirstControl(std::string_view line) {
  // The index is 0-based; Discover adds 1 when it names the column.
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7f) return static_cast<int>(i);
  }
  return -1;
}

// The text with its control characters written as \xNN, fit for a message.
std::string Shown(std::string_view text) {
  // Each control byte becomes four characters, e.g. 0x1B becomes \x1B; bytes from 0x80 up pass
  // unchanged, so UTF-8 names show as written.
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t') || c == 0x7f) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

// "/a/b/" -> "/a/b"; "/" stays.
std::string NormalRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

// Calls fn(line, letter index, root) for each line of a drive map text (line
// end removed); the index is -1 for a line that names no letter.
template <typename Fn>
void ForEachMapLine(std::string_view text, Fn fn) {
  // pos < size means a final "\n" yields no extra empty line, and an empty text calls fn never.
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // CRLF files give the same lines as LF ones.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto eq = line.find('=');
    // The letter is the trimmed text before the first '='. It must be exactly one character A-Z: "
    // e = /mnt/x " gives index 4 and "/mnt/x", while "EE=/x" gives -1.
    const std::string letter = eq == std::string_view::npos ? std::string() : Trimmed(line.substr(0, eq));
    const int index = letter.size() == 1 ? LetterIndex(letter[0]) : -1;
    // Only the first '=' splits, so any later '=' stays in the root.
    fn(line, index, index < 0 ? std::string() : Trimmed(line.substr(eq + 1)));
  }
}

// The drive map file of a program directory, read into text. Empty when it
// was read or is missing (which maps nothing); else why it cannot be
// trusted, a message that names the file.
std::string ReadDriveMap(const std::string& mapPath, std::string& text) {
  if (mapPath.empty()) return {};
  const int error = ReadWholeFile(mapPath, text);
  // A missing file maps nothing, just like an empty one; any other read error is reported as a
  // refusal.
  if (error == 0 || error == ENOENT) return {};
  const std::string why = error == kTextFileNotRegular ? "not a regular file"
                          : error == kTextFileTooLarge ? "over 64 MB"
                                                       : std::strerror(error);
  return mapPath + " is no drive map (" + why + "): mend it or remove it";
}

std::string DriveMapPath(const std::string& programDirectory) {
  return programDirectory.empty() ? std::string() : programDirectory + "/" + DriveTable::kDriveMapFile;
}

}  // namespace

// Changing the limit without the "over 64 MB" text stops the build.
static_assert(kMaxTextFileBytes == 64u << 20, "the message names the limit");

// A non-empty variable decides the answer alone; the map file is read only when the variable is
// unset or empty, and its text is discarded.
std::string DriveTable::EnvironmentError(const std::string& programDirectory) {
  if (const char* env = std::getenv("VELLORY2_DRIVES"); env != nullptr && *env != '\0') {
    std::string problem;
    if (Parse(env, &problem)) return {};
    return "VELLORY2_DRIVES is no drive map (" + problem + "): mend it or unset it";
  }
  std::string ignored;
  return ReadDriveMap(DriveMapPath(programDirectory), ignored);
}

bool DriveTable::EnvironmentGivesMap() {
  const char* env = std::getenv("VELLORY2_DRIVES");
  // An empty one is no table, as FromEnvironment takes it.
  return env != nullptr && *env != '\0' && Parse(env).has_value();
}

// A valid variable wins outright. An invalid one falls through to discovery, and its message stays
// first among the problems.
DriveTable DriveTable::FromEnvironment(const std::string& programDirectory) {
  std::string problem;
  if (const char* env = std::getenv("VELLORY2_DRIVES"); env != nullptr && *env != '\0') {
    if (auto table = Parse(env, &problem)) return *table;
    problem = "VELLORY2_DRIVES is no drive map (" + problem + "): the drives are found as without it";
  }
  std::string mapText;
  const std::string mapPath = DriveMapPath(programDirectory);
  if (std::string refused = ReadDriveMap(mapPath, mapText); !refused.empty()) {
    // No mounts either: without the map's reservations, volumes could take letters that the map
    // gives to other folders.
    DriveTable table = Discover({}, {});
    if (!problem.empty()) table.problems_.push_back(problem);
    table.problems_.push_back(std::move(refused));
    return table;
  }
  DriveTable table = Discover(RemovableVolumeMounts(ReadMountInfo()), mapText);
  for (std::string& text : table.problems_) text = mapPath + " " + text;
  if (!problem.empty()) table.problems_.insert(table.problems_.begin(), problem);
  return table;
}

DriveTable DriveTable::Discover(const std::vector<std::string>& volumeMounts, std::string_view driveMapText) {
  DriveTable table;
  // C is reserved, but a map line "C=..." still replaces this root, and its origin then becomes
  // kMapFile.
  table.Set('C', "/");
  table.origins_['C' - 'A'] = DriveOrigin::kSystemRoot;
  std::array<bool, 26> reserved{};
  reserved['C' - 'A'] = true;
  int number = 0;
  ForEachMapLine(driveMapText, [&](std::string_view raw, int letter, const std::string& root) {
    // Every line counts, blanks and comments included, so numbers match the file's 1-based line
    // numbers.
    ++number;
    const std::string line = Trimmed(raw);
    const auto problem = [&](const std::string& why) {
      table.problems_.push_back("line " + std::to_string(number) + " \"" + Shown(line) + "\": " + why);
    };
    if (const int at = FirstControl(raw); at >= 0) {
      problem("control character at column " + std::to_string(at + 1) + ", ignored");
      // Still the map's letter: no volume found later may take it.
      if (letter >= 0) reserved[letter] = true;
      return;
    }
    const auto eq = line.find('=');
    if (eq == std::string::npos) {
      // Blank lines, comments and section headers map nothing.
      if (!line.empty() && line[0] != '[' && line[0] != ';' && line[0] != '#') problem("not LETTER=/folder, ignored");
      return;
    }
    if (letter < 0) {
      problem("\"" + Trimmed(std::string_view(line).substr(0, eq)) + "\" is no drive letter A-Z, ignored");
      return;
    }
    // An empty root is allowed: it reserves the letter, leaves it without a root, and sets its
    // origin to kNone.
    if (!root.empty() && root[0] != '/') {
      problem("the folder must be a full path from /, ignored");
      return;
    }
    struct stat st {};
    // A missing folder is reported, but the entry is still kept, so Present later reports the
    // letter absent.
    if (!root.empty() && (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
      problem("no folder " + root + ": " + std::string(1, char('A' + letter)) + " is not present");
    reserved[letter] = true;
    // A later line for the same letter replaces the earlier one.
    table.Set(static_cast<char>('A' + letter), root);
    table.origins_[letter] = root.empty() ? DriveOrigin::kNone : DriveOrigin::kMapFile;
  });
  // next starts at D and only moves forward past reserved letters, so A and B never go to mounts.
  int next = 'D' - 'A';
  for (const std::string& mount : volumeMounts) {
    bool mapped = false;
    // A mount that is already some letter's root is skipped, so no volume gets two letters; roots
    // set through Set are already normalized.
    for (const std::string& root : table.roots_) mapped = mapped || root == NormalRoot(mount);
    if (mapped) continue;
    while (next < 26 && reserved[next]) ++next;
    // Once Z is passed, the remaining mounts get no letter.
    if (next >= 26) break;
    table.roots_[next] = NormalRoot(mount);
    table.origins_[next] = DriveOrigin::kMount;
    reserved[next] = true;
  }
  return table;
}

// Lines for other letters, or for none, are kept in order with CR removed. Every line naming the
// letter is dropped, even a malformed one, and the new entry goes last: "E=/a\nF=/b" with ('e',
// "/c") gives "F=/b\nE=/c\n".
std::string DriveTable::MapWithEntry(std::string_view driveMapText, char letter, std::string_view root) {
  std::string out;
  ForEachMapLine(driveMapText, [&](std::string_view line, int named, const std::string&) {
    if (named < 0 || named != LetterIndex(letter)) out.append(line).push_back('\n');
  });
  if (!root.empty()) out += std::string(1, ToUpperAscii(letter)) + "=" + std::string(root) + "\n";
  return out;
}

// Letters come out upper case, each once, in order of first appearance, including lines that
// Discover would reject.
std::string DriveTable::MapLetters(std::string_view driveMapText) {
  std::string letters;
  ForEachMapLine(driveMapText, [&](std::string_view, int letter, const std::string&) {
    if (letter >= 0 && letters.find(static_cast<char>('A' + letter)) == std::string::npos)
      letters.push_back(static_cast<char>('A' + letter));
  });
  return letters;
}

// A single bad entry fails the whole map. Empty entries, such as one after a trailing ";", are
// skipped, and a later entry replaces an earlier one. "C=/a, e=/b;" sets C and E; "E" alone fails
// for lack of a root; an empty text gives an empty table. No folder is checked for existence here.
std::optional<DriveTable> DriveTable::Parse(std::string_view map, std::string* error) {
  DriveTable table;
  std::size_t pos = 0;
  while (pos <= map.size()) {
    std::size_t next = map.find_first_of(";,", pos);
    if (next == std::string_view::npos) next = map.size();
    const std::string entry = Trimmed(map.substr(pos, next - pos));
    pos = next + 1;
    if (entry.empty()) continue;
    const auto eq = entry.find('=');
    const std::string letter = eq == std::string::npos ? entry : Trimmed(entry.substr(0, eq));
    const std::string root = eq == std::string::npos ? std::string() : Trimmed(entry.substr(eq + 1));
    if (letter.size() != 1 || LetterIndex(letter[0]) < 0 || root.empty() || root[0] != '/' ||
        FirstControl(entry) >= 0) {
      if (error != nullptr) *error = "Invalid drive map entry: " + Shown(entry);
      return std::nullopt;
    }
    table.Set(letter[0], root);
    table.origins_[LetterIndex(letter[0])] = DriveOrigin::kGiven;
  }
  return table;
}

void DriveTable::Set(char letter, std::string root) {
  const int i = LetterIndex(letter);
  // A character that is not a letter is ignored; "/a/b/" is stored as "/a/b", and "/" stays "/".
  if (i >= 0) roots_[i] = root.empty() ? std::string() : NormalRoot(std::move(root));
}

DriveOrigin DriveTable::Origin(char letter) const {
  const int i = LetterIndex(letter);
  // A letter without a root reports kNone, even when the map reserved it.
  return i >= 0 && !roots_[i].empty() ? origins_[i] : DriveOrigin::kNone;
}

// The checks follow Present's, so "cannot be read" is the answer only when the root exists, is a
// directory and counts as mounted.
std::string DriveTable::Absence(char letter) const {
  const std::string* root = Root(letter);
  if (root == nullptr) return "has no folder";
  struct stat st {};
  if (::stat(root->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "does not exist";
  const std::string media = MediaMountPoint(*root);
  if (!media.empty() && !IsMountPoint(media)) return "is not mounted";
  return "cannot be read";
}

std::string DriveTable::RootsText() const {
  std::string text;
  for (int i = 0; i < 26; ++i)
    if (!roots_[i].empty()) text += (text.empty() ? "" : ", ") + std::string(1, char('A' + i)) + "=" + roots_[i];
  return text.empty() ? "none" : text;
}

const std::string* DriveTable::Root(char letter) const {
  const int i = LetterIndex(letter);
  return (i >= 0 && !roots_[i].empty()) ? &roots_[i] : nullptr;
}

bool DriveTable::Present(char letter) const {
  const std::string* root = Root(letter);
  struct stat st {};
  if (root == nullptr || ::stat(root->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // A removable volume's directory can outlive the volume (an unplugged disk
  // under /mnt): writing there would fill the system disk instead.
  const std::string media = MediaMountPoint(*root);
  return media.empty() || IsMountPoint(media);
}

unsigned DriveTable::PresentMask() const {
  // Bit 0 is A: with C and E present, the mask is 0b10100, which is 20.
  unsigned mask = 0;
  for (int i = 0; i < 26; ++i)
    if (Present(static_cast<char>('A' + i))) mask |= 1u << i;
  return mask;
}

char DriveTable::LetterOf(std::string_view hostPath) const {
  const auto windows = ToWindows(hostPath);
  return windows ? (*windows)[0] : '\0';
}

std::optional<VolumeInfo> DriveTable::Volume(char letter) const { return Volume(letter, ReadMountInfo()); }

// This overload lets a caller read the mount list once for many letters.
std::optional<VolumeInfo> DriveTable::Volume(char letter, const std::vector<MountEntry>& mounts) const {
  const std::string* root = Root(letter);
  if (root == nullptr) return std::nullopt;
  return QueryVolume(*root, mounts);
}

int DriveTable::DriveType(char letter) const {
  const std::string* root = Root(letter);
  if (root == nullptr) return kDriveNoRootDir;
  // The volume's type is used only when the letter is present and its volume can be read.
  if (Present(letter)) {
    if (const auto volume = Volume(letter)) return volume->driveType;
  }
  return MediaMountPoint(*root).empty() ? kDriveNoRootDir : kDriveRemovable;
}

std::optional<DiskSpace> DriveTable::Space(char letter, int* error) const {
  const std::string* root = Root(letter);
  if (root == nullptr) {
    if (error != nullptr) *error = ENOENT;
    return std::nullopt;
  }
  return QueryDiskSpace(*root, error);
}

// Drive-relative text such as "C:a" is refused; both "\" and "/" separate, and empty and "." parts
// are skipped.
std::optional<std::string> DriveTable::ToHost(std::string_view path) const {
  if (path.size() < 2 || path[1] != ':') return std::nullopt;
  const std::string* root = Root(path[0]);
  if (root == nullptr) return std::nullopt;
  std::string_view rest = path.substr(2);
  if (!rest.empty() && rest[0] != '\\' && rest[0] != '/') return std::nullopt;  // drive-relative: not here
  // "." and ".." are resolved here, and never above the drive's root, so a
  // path cannot reach outside the directory its letter stands for.
  std::string host = *root == "/" ? std::string() : *root;
  const std::size_t rootLength = host.size();
  std::size_t pos = 0;
  while (pos < rest.size()) {
    std::size_t end = rest.find_first_of("\\/", pos);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view part = rest.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      const auto slash = host.rfind('/');
      // ".." never cuts into the root: with root "/srv/data", "C:\a\..\..\b" gives "/srv/data/b".
      if (slash != std::string::npos && slash >= rootLength) host.resize(slash);
      continue;
    }
    host.push_back('/');
    host.append(part);
  }
  // An empty result happens only for root "/" with no parts left, e.g. "C:\..".
  return host.empty() ? std::string("/") : host;
}

std::optional<std::string> DriveTable::ToWindows(std::string_view host) const {
  if (host.empty() || host[0] != '/') return std::nullopt;
  int best = -1;
  std::size_t bestLength = 0;
  for (int i = 0; i < 26; ++i) {
    const std::string& root = roots_[i];
    if (root.empty()) continue;
    // A root must end at a component boundary, so "/mnt/a" does not cover "/mnt/ab"; "/" covers
    // every path.
    const bool covers = root == "/" || (host.substr(0, root.size()) == root &&
                                        (host.size() == root.size() || host[root.size()] == '/'));
    // Only a strictly longer root wins, so among roots of equal length the lower letter is kept.
    // With C="/" and E="/mnt/x", "/mnt/x/d/f" gives "E:\d\f".
    if (covers && (best < 0 || root.size() > bestLength)) {
      best = i;
      bestLength = root.size();
    }
  }
  if (best < 0) return std::nullopt;
  std::string out{static_cast<char>('A' + best), ':', '\\'};
  // Extra leading slashes, as in "//a", are dropped so the result never holds "X:\\".
  std::string_view rest = host.substr(roots_[best] == "/" ? 1 : bestLength);
  while (!rest.empty() && rest[0] == '/') rest.remove_prefix(1);
  for (char c : rest) out.push_back(c == '/' ? '\\' : c);
  return out;
}

}  // namespace v2
