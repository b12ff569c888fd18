/*
 * Derives DOS 8.3 aliases for the names of one directory. The constructor records names that are
 * already 8.3, upper-cased, as taken. It sorts the rest and builds an upper-cased base and
 * extension for each with DosPart, then tries ~1, ~2 and onward until a candidate is free.
 * ShortName looks up the resulting map from long name to short name.
 */
#include "platform/short_name.h"

#include <algorithm>

#include "platform/text.h"

namespace v2 {

namespace {

// ASCII only: no byte of 0x80 or above is a DOS name character here.
bool IsDosNameChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// Upper-cased DOS form of a part: blanks and dots dropped, other characters
// outside the DOS set turned into "_" (a multi-byte character once).
std::string DosPart(std::string_view part) {
  std::string out;
  for (std::size_t i = 0; i < part.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(part[i]);
    if (c == ' ' || c == '.') continue;
    if (c >= 0x80) {
      // Only UTF-8 lead bytes emit "_"; continuation bytes (10xxxxxx) are dropped, so "é" gives
      // one "_".
      if ((c & 0xC0) != 0x80) out.push_back('_');
      continue;
    }
    out.push_back(IsDosNameChar(static_cast<char>(c)) ? ToUpperAscii(static_cast<char>(c)) : '_');
  }
  return out;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ToUpperAscii(c);
  return out;
}

}  // namespace

bool IsShortName(std::string_view name) {
  if (name == "." || name == "..") return true;
  const auto dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  // "a.b.c" fails: its extension "b.c" holds a dot, which is outside the DOS set.
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  return std::all_of(base.begin(), base.end(), IsDosNameChar) && std::all_of(ext.begin(), ext.end(), IsDosNameChar);
}

ShortNameTable::ShortNameTable(const std::vector<std::string>& names) {
  std::unordered_set<std::string> taken;
  std::vector<const std::string*> needing;
  for (const std::string& name : names) {
    if (IsShortName(name))
      taken.insert(Upper(name));
    else
      needing.push_back(&name);
  }
  std::sort(needing.begin(), needing.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
  for (const std::string* name : needing) {
    std::string_view whole = *name;
    while (!whole.empty() && whole.front() == '.') whole.remove_prefix(1);
    const auto dot = whole.rfind('.');
    std::string base = DosPart(whole.substr(0, dot));
    std::string ext = dot == std::string_view::npos ? std::string() : DosPart(whole.substr(dot + 1));
    if (base.empty()) base = "_";
    if (ext.size() > 3) ext.resize(3);
    for (unsigned n = 1;; ++n) {
      const std::string tail = "~" + std::to_string(n);
      // "Program Files.txt" gives base PROGRAMFILES and extension TXT; n=1 makes the tail "~1",
      // leaving 6 base characters: PROGRA~1.TXT. At n=10 the base shrinks to PROGR.
      std::string candidate = base.substr(0, 8 - tail.size()) + tail;
      if (!ext.empty()) candidate += "." + ext;
      // Generated names join the taken set, so later long names cannot get them; all entries are
      // upper case, so the comparison ignores case.
      if (taken.insert(candidate).second) {
        shortNames_.emplace(*name, std::move(candidate));
        break;
      }
    }
  }
}

std::string_view ShortNameTable::ShortName(const std::string& longName) const {
  const auto it = shortNames_.find(longName);
  return it == shortNames_.end() ? std::string_view() : std::string_view(it->second);
}

}  // namespace v2
