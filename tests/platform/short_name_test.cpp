/*
 * Tests IsShortName, which accepts names already in DOS 8.3 form, and ShortNameTable, which is
 * built from a directory's full list of names and gives each long name a generated 8.3 alias.
 * Names that are already short, and names not in the list, get an empty alias. Numbers after the
 * tilde skip those taken by real names, are handed out in byte order of the long names so input
 * order does not matter, and the base gets shorter once the number has two digits.
 */
#include "platform/short_name.h"

#include <gtest/gtest.h>

namespace v2 {
namespace {

TEST(ShortName, WhichNamesAreAlready83) {
  for (const char* name : {"README", "readme.txt", "A.B", "12345678.123", "~$X.DOC", ".", ".."})
    EXPECT_TRUE(IsShortName(name)) << name;
  // Rejected in turn: a base over eight characters, two dots, an extension over three, a leading
  // dot, a space, a plus sign, a non-ASCII letter and a trailing dot.
  for (const char* name : {"123456789", "a.b.c", "x.html", ".profile", "my file.txt", "a+b.txt", "ärger.txt", "a."})
    EXPECT_FALSE(IsShortName(name)) << name;
}

TEST(ShortName, GeneratedWindowsStyleWithCollisions) {
  const std::vector<std::string> names = {"Program Files",      "Program Data", "PROGRA~1",     "readme.txt",
                                          "Long Document.html", ".bashrc",      "a+b=c.tar.gz", "ärger.txt"};
  const ShortNameTable table(names);
  // Byte order: "Program Data" before "Program Files"; ~1 is taken by a real name.
  EXPECT_EQ(table.ShortName("Program Data"), "PROGRA~2");
  EXPECT_EQ(table.ShortName("Program Files"), "PROGRA~3");
  EXPECT_EQ(table.ShortName("PROGRA~1"), "");
  EXPECT_EQ(table.ShortName("readme.txt"), "");
  // The space is dropped, the base cut to six characters before ~1, and the extension cut to
  // three, all in upper case.
  EXPECT_EQ(table.ShortName("Long Document.html"), "LONGDO~1.HTM");
  EXPECT_EQ(table.ShortName(".bashrc"), "BASHRC~1");
  // Plus and equals become underscores, inner dots vanish so tar joins the base, and only the last
  // extension is kept.
  EXPECT_EQ(table.ShortName("a+b=c.tar.gz"), "A_B_CT~1.GZ");
  // The non-ASCII character becomes a single underscore, not one per byte.
  EXPECT_EQ(table.ShortName("ärger.txt"), "_RGER~1.TXT");
  EXPECT_EQ(table.ShortName("not in the directory"), "");
}

TEST(ShortName, DeterministicAndTenPlusCollisions) {
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("Quarterly Report " + std::to_string(100 + i) + ".xlsx");
  const ShortNameTable forward(names);
  std::vector<std::string> reversed(names.rbegin(), names.rend());
  const ShortNameTable backward(reversed);
  for (const std::string& n : names) EXPECT_EQ(forward.ShortName(n), backward.ShortName(n)) << n;
  EXPECT_EQ(forward.ShortName(names[0]), "QUARTE~1.XLS");
  // From ~10 on the base loses one more character, so the alias still fits in eight.
  EXPECT_EQ(forward.ShortName(names[9]), "QUART~10.XLS");
  EXPECT_EQ(forward.ShortName(names[11]), "QUART~12.XLS");
}

}  // namespace
}  // namespace v2
