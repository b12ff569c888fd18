/*
 * Drives OptionParser over option strings and checks three results per case: the returned kind,
 * the text from the failing option to the end, and the options as rendered by test::OptionsText.
 * OptionsText lists only settings that differ from the defaults, so an empty expectation means
 * nothing changed. Settings made before an error stay, including digits already read for the
 * failing value. Every parser gets the fixed clock kNow, which resolves bare /D and /T and
 * relative dates, and an exclude-list reader that sees each /E text. The later tests reuse one
 * parser across strings and check the reader's failure flag and the pending message.
 */
#include "engine/option_parser.h"

#include <string>

#include "engine/option_errors.h"
#include "options_text.h"
#include "support/pending_message.h"

namespace v2 {
namespace {

// Fixed local time of 2026-12-12 at 14:35. This is the value a bare /D or /T takes and the base
// for relative dates.
constexpr LocalTime kNow{2026, 12, 12, 14, 35, 10, 0, 6};

// kind is what Parse returns: 0 for success, and any other value names the error.
struct GrammarCase {
  std::string text;
  int kind;
  std::string failing;  // the failing text, when kind != 0
  std::string changed;  // OptionsText of the result (settings read before an error stay)
};

class OptionParserTest : public test::PendingMessageTest {
 protected:
  // Parses one string into fresh options; checks kind, failing text and result.
  void Check(const GrammarCase& c) {
    SCOPED_TRACE(c.text);
    // Each case gets fresh options and a reader that refuses file references, so no setting
    // carries over between cases.
    EngineOptions options;
    UnavailableExcludeListReader reader(reporter);
    OptionParser parser(options, kNow, reader);
    EXPECT_EQ(parser.Parse(c.text), c.kind);
    // FailingText must stay empty after a successful parse.
    EXPECT_EQ(parser.FailingText(), c.kind == 0 ? "" : c.failing);
    EXPECT_EQ(test::OptionsText(options), c.changed);
  }
};

// Builds the field text as OptionsText prints it, with the DOS-encoded value in decimal, so
// expectations can be written as calendar values.
std::string Dos(const char* field, int y, int m, int d) {
  return std::string(field) + "=" + std::to_string(DosDate(y, m, d));
}
std::string Dos(const char* field, int h, int m) { return std::string(field) + "=" + std::to_string(DosTime(h, m)); }

TEST_F(OptionParserTest, SimpleOptionsAndLookAhead) {
  // /K alone shows nothing because confirm already has that value; only /-K and /KF change it. /FO
  // and /DO replace each other, and minus forms such as /-CT, /-B and /-FO clear what an earlier
  // option set. Option letters are accepted in lower case, and a blank can stand in for the slash.
  const GrammarCase cases[] = {
      {"/?", 0, "", "help=1"},
      {"/%", 0, "", "percent=1"},
      {"/AN", 0, "", "an=1"},
      {"/AU", 0, "", "au=1"},
      {"/AFT", 0, "", "timeKind=1"},
      {"/CT", 0, "", "timeKind=2"},
      {"/MFT", 0, "", "timeKind=3"},
      {"/MFT/-CT", 0, "", ""},
      {"/B", 0, "", "bare=1"},
      {"/BA", 0, "", "bare=3"},
      {"/BA/-B", 0, "", ""},
      {"/DE", 0, "", "displayExcl=1"},
      {"/DF", 0, "", "diffSize=1 newer=1 older=1 nonMatching=1"},
      {"/DO", 0, "", "exclDirs=1"},
      {"/FO", 0, "", "exclFiles=1"},
      {"/FO/DO", 0, "", "exclDirs=1"},
      {"/DO/FO/-FO", 0, "", ""},
      {"/DR", 0, "", "displayRef=1"},
      {"/F", 0, "", "formatted=1"},
      {"/FS", 0, "", "formattedSizes=1"},
      {"/FM", 0, "", "fm=1"},
      {"/GMT", 0, "", "gmt=1"},
      {"/IDD", 0, "", "dotDirs=1"},
      {"/K", 0, "", ""},
      {"/-K", 0, "", "confirm=0"},
      {"/KF", 0, "", "confirm=2"},
      {"/L", 0, "", "lower=1"},
      {"/-LTO", 0, "", "lto=0"},
      {"/M", 0, "", "same=1 diffSize=1 newer=1 older=1"},
      {"/MD/MS/MN/MO", 0, "", "same=1 diffSize=1 newer=1 older=1"},
      {"/M/-MS", 0, "", "diffSize=1 newer=1 older=1"},
      {"/N/-W", 0, "", "wide=0"},
      {"/-N", 0, "", "nameOnly=0"},
      {"/NF", 0, "", "newer=1 nonMatching=1"},
      {"/NM", 0, "", "nonMatching=1"},
      {"/PS", 0, "", "pathSearch=1"},
      {"/R", 0, "", ""},
      {"/RS", 0, "", "refSubdirs=1"},
      {"/TO/TS", 0, "", "totalsOnly=1 subdirTotals=1"},
      {"/VER", 0, "", "ver=1"},
      {"/+W", 0, "", ""},
      {"/fm/a-s/cp/s/rs/nf/e", 0, "", "subdirs=1 refSubdirs=1 notAny=4 newer=1 nonMatching=1 fm=1 copy=1"},
      {"/ts/a-s/e", 0, "", "subdirTotals=1 notAny=4"},
      {"/S /-W L", 0, "", "lower=1 wide=0 subdirs=1"},  // a blank may start an option
  };
  for (const auto& c : cases) Check(c);
}

TEST_F(OptionParserTest, InvalidOptions) {
  // A lone or doubled slash, a sign or blank with no letter, and an unknown or overlong name all
  // give kind 1. "W" without a slash changes nothing. In "/B -" and "/W/BW" the bare setting stays
  // from before the bad text.
  const GrammarCase cases[] = {
      {"/", 1, "/", ""},
      {"//", 1, "//", ""},
      {"/S//T", 1, "//T", "subdirs=1"},
      {"/S/", 1, "/", "subdirs=1"},
      {"/ /S", 1, "/ /S", ""},
      {"/-/S", 1, "/-/S", ""},
      {"/-", 1, "/-", ""},
      {"/--S", 1, "/--S", ""},
      {"/+-+S", 1, "/+-+S", ""},
      {"/:S", 1, "/:S", ""},
      {"/x", 1, "/x", ""},
      {"/H", 1, "/H", ""},
      {"/C", 1, "/C", ""},
      {"/G", 1, "/G", ""},
      {"/I", 1, "/I", ""},
      {"/P", 1, "/P", ""},
      {"/V", 1, "/V", ""},
      {"/VE", 1, "/VE", ""},
      {"/W/BW", 1, "/BW", "bare=1"},
      {"/W5", 1, "/W5", ""},
      {"/RX", 1, "/RX", ""},
      {"/SRS", 1, "/SRS", ""},
      {"/S:", 1, "/S:", ""},
      {"/B -", 1, "-", "bare=1"},
      {"W", 0, "", ""},
      {"/\xC3\xA9", 1, "/\xC3\xA9", ""},
  };
  for (const auto& c : cases) Check(c);
}

TEST_F(OptionParserTest, Sizes) {
  // A plain /S sets subdirs, /S with a number sets minSize, and /-S sets maxSize. Units step by
  // 1000, so /S1,000.5K is 1000.5 × 1000 = 1000500 and /S.5K is 500. Commas must group exactly
  // three digits, and decimals need a unit. On failure the digits read so far stay: the last digit
  // of /S18446744073709551615 would overflow, which leaves 1844674407370955161 with kind 2.
  const GrammarCase cases[] = {
      {"/S", 0, "", "subdirs=1"},
      {"/+S", 0, "", "subdirs=1"},
      {"/S+", 0, "", "subdirs=1"},
      {"/S500", 0, "", "minSize=500"},
      {"/S/-S", 0, "", ""},
      {"/S/RS", 0, "", "subdirs=1 refSubdirs=1"},
      {"/-S1,000K", 0, "", "maxSize=1000000"},
      {"/S1,000,000", 0, "", "minSize=1000000"},
      {"/S1.5M", 0, "", "minSize=1500000"},
      {"/S1,000.5K", 0, "", "minSize=1000500"},
      {"/S.5K", 0, "", "minSize=500"},
      {"/S+5", 0, "", "minSize=5"},
      {"/S1T", 0, "", "minSize=1000000000000"},
      {"/S2G/-S3G", 0, "", "minSize=2000000000 maxSize=3000000000"},
      {"/S18446744073709551614", 0, "", "minSize=18446744073709551614"},
      {"/S18446744073709551615", 2, "/S18446744073709551615", "minSize=1844674407370955161"},
      {"/S20000000T", 2, "/S20000000T", "minSize=20000000"},
      {"/S123456789012345678901", 4, "/S123456789012345678901", "minSize=12345678901234567890"},
      {"/S100000000000000000K", 4, "/S100000000000000000K", "minSize=100000000000000000"},
      {"/S1.2345K", 4, "/S1.2345K", "minSize=1"},
      {"/S1.25", 3, "/S1.25", "minSize=1"},
      {"/S1.K", 3, "/S1.K", "minSize=1"},
      {"/S50.5/W", 3, "/S50.5/W", "minSize=50"},
      {"/S.K", 3, "/S.K", ""},
      {"/S1.2.3K", 3, "/S1.2.3K", "minSize=1"},
      {"/S,5", 3, "/S,5", ""},
      {"/S1,00", 3, "/S1,00", "minSize=1"},
      {"/S1,0000", 3, "/S1,0000", "minSize=1000"},
      {"/S1,00K", 3, "/S1,00K", "minSize=1"},
      {"/S1,,000", 3, "/S1,,000", "minSize=1"},
      {"/S1.5,000K", 3, "/S1.5,000K", "minSize=1"},
      {"/S-5", 2, "/S-5", ""},
      {"/S5+", 2, "/S5+", "minSize=5"},
      {"/S5-", 2, "/S5-", "minSize=5"},
      {"/S++5", 1, "/S++5", ""},
      {"/SK", 1, "/SK", ""},
      {"/S5X", 1, "/S5X", "minSize=5"},
      {"/S5KB", 1, "/S5KB", "minSize=5000"},
      {"/S5K5", 1, "/S5K5", "minSize=5000"},
      {"/S5K+", 1, "/S5K+", "minSize=5000"},
  };
  for (const auto& c : cases) Check(c);
}

TEST_F(OptionParserTest, Dates) {
  // The DOS date of kNow, which a bare /D or /-D stores.
  const std::string today = std::to_string(DosDate(2026, 12, 12));
  // Dates are month-day-year, dashed or packed as six digits. Two-digit years 80 to 99 mean 19xx
  // and 00 to 79 mean 20xx, so /D12-31-79 is 2079. A signed number counts days from kNow, and K
  // multiplies by 1000: /D-1K is 1000 days back, 2024-03-17. The accepted span runs from
  // 1980-01-01, 17147 days back, to 2107-12-31, 29603 days ahead. One day beyond either end gives
  // kind 2.
  const GrammarCase cases[] = {
      {"/D5-9-99/-D061079", 0, "", Dos("sinceDate", 1999, 5, 9) + " " + Dos("upToDate", 2079, 6, 10)},
      {"/D050999", 0, "", Dos("sinceDate", 1999, 5, 9)},
      {"/D11-1-90", 0, "", Dos("sinceDate", 1990, 11, 1)},
      {"/D5-09-99", 0, "", Dos("sinceDate", 1999, 5, 9)},
      {"/D05-9-99", 0, "", Dos("sinceDate", 1999, 5, 9)},
      {"/D0509-99", 0, "", Dos("sinceDate", 1999, 5, 9)},
      {"/D1-1-80", 0, "", ""},  // 1980-01-01 is the default
      {"/D12-31-79", 0, "", Dos("sinceDate", 2079, 12, 31)},
      {"/D", 0, "", "sinceDate=" + today},
      {"/-D", 0, "", "upToDate=" + today},
      {"/+-D", 0, "", "sinceDate=" + today + " upToDate=" + today},
      {"/-+D1-1-20", 0, "", Dos("sinceDate", 2020, 1, 1) + " " + Dos("upToDate", 2020, 1, 1)},
      {"/D-5", 0, "", Dos("sinceDate", 2026, 12, 7)},
      {"/-D+5", 0, "", Dos("upToDate", 2026, 12, 17)},
      {"/D-1K", 0, "", Dos("sinceDate", 2024, 3, 17)},
      {"/D-17147", 0, "", ""},  // exactly 1980-01-01
      {"/D+29603", 0, "", Dos("sinceDate", 2107, 12, 31)},
      {"/D02-29-00", 0, "", Dos("sinceDate", 2000, 2, 29)},
      {"/D02-29-80", 0, "", Dos("sinceDate", 1980, 2, 29)},
      {"/D02-29-01", 2, "/D02-29-01", ""},
      {"/D02-30-99", 2, "/D02-30-99", ""},
      {"/D04-31-99", 2, "/D04-31-99", ""},
      {"/D13-01-99", 2, "/D13-01-99", ""},
      {"/D00-01-99", 2, "/D00-01-99", ""},
      {"/D01-00-99", 2, "/D01-00-99", ""},
      {"/D-17148", 2, "/D-17148", Dos("sinceDate", 2022, 4, 3)},  // the last good value stands
      {"/D+29604", 2, "/D+29604", Dos("sinceDate", 2035, 1, 19)},
      {"/D-46751", 2, "/D-46751", Dos("sinceDate", 2014, 2, 23)},
      {"/D+1T", 2, "/D+1T", Dos("sinceDate", 2026, 12, 13)},
      {"/D1-1-1", 2, "/D1-1-1", ""},
      {"/D5-9/S", 2, "/D5-9/S", ""},
      {"/D5-9 /S", 2, "/D5-9 /S", ""},
      {"/D-", 2, "/D-", ""},
      {"/D-X", 2, "/D-X", ""},
      {"/D5-9T1300", 2, "/D5-9T1300", ""},
      {"/D5--9-99", 3, "/D5--9-99", ""},
      {"/D--5", 3, "/D--5", ""},
      {"/D+-5", 3, "/D+-5", ""},
      {"/D-5-3", 3, "/D-5-3", Dos("sinceDate", 2026, 12, 7)},
      {"/D5-9,99", 3, "/D5-9,99", ""},
      {"/D5.9.99", 3, "/D5.9.99", ""},
      {"/D,5", 3, "/D,5", ""},
      {"/D123-4-56", 3, "/D123-4-56", ""},
      {"/D5-9-9-", 3, "/D5-9-9-", ""},
      {"/D0509991", 1, "/D0509991", Dos("sinceDate", 1999, 5, 9)},
      {"/D050999T", 1, "/D050999T", Dos("sinceDate", 1999, 5, 9)},
      {"/D-5T", 2, "/D-5T", Dos("sinceDate", 2026, 12, 7)},
      {"/D-5X", 1, "/D-5X", Dos("sinceDate", 2026, 12, 7)},
      {"/DX", 1, "/DX", "sinceDate=" + today},
  };
  for (const auto& c : cases) Check(c);
}

TEST_F(OptionParserTest, Times) {
  // Times are hours and minutes, either with a colon or as four packed digits. /T0000 equals the
  // default, so nothing shows. Three packed digits, one-digit minutes and a sign are out of range
  // (kind 2), and a misplaced separator gives kind 3. A fifth digit gives kind 1 after 12:34 is
  // already stored.
  const GrammarCase cases[] = {
      {"/T9:30", 0, "", Dos("sinceTime", 9, 30)},
      {"/T09:30", 0, "", Dos("sinceTime", 9, 30)},
      {"/T0930", 0, "", Dos("sinceTime", 9, 30)},
      {"/-T1300", 0, "", Dos("upToTime", 13, 0)},
      {"/+-T1200", 0, "", Dos("sinceTime", 12, 0) + " " + Dos("upToTime", 12, 0)},
      {"/T", 0, "", Dos("sinceTime", 14, 35)},
      {"/T0000", 0, "", ""},
      {"/T2359", 0, "", Dos("sinceTime", 23, 59)},
      {"/T13:00/-T14:00", 0, "", Dos("sinceTime", 13, 0) + " " + Dos("upToTime", 14, 0)},
      {"/T2400", 2, "/T2400", ""},
      {"/T1260", 2, "/T1260", ""},
      {"/T930", 2, "/T930", ""},
      {"/T9:3", 2, "/T9:3", ""},
      {"/T9:", 2, "/T9:", ""},
      {"/T+1200", 2, "/T+1200", ""},
      {"/T-1200", 2, "/T-1200", ""},
      {"/T12-00", 2, "/T12-00", ""},
      {"/T9X", 2, "/T9X", ""},
      {"/T:30", 3, "/T:30", ""},
      {"/T9::30", 3, "/T9::30", ""},
      {"/T123:4", 3, "/T123:4", ""},
      {"/T1:2:3", 3, "/T1:2:3", ""},
      {"/T9.30", 3, "/T9.30", ""},
      {"/T12345", 1, "/T12345", Dos("sinceTime", 12, 34)},
      {"/TX", 1, "/TX", Dos("sinceTime", 14, 35)},
  };
  for (const auto& c : cases) Check(c);
}

TEST_F(OptionParserTest, AttributeAndSortLists) {
  // In /A+D+H-ASR, +D and +H go to haveAll, 16+2=18. -A goes to notAny, 32. The unsigned S and R
  // after it go to haveAny, 4+1=5. :R alone goes to notAll. A bare /A or /-A clears the lists. For
  // sort keys, a minus stores a negative key. A repeated key loses its earlier place and sign, so
  // /ONEN gives 4,3 and /O-N+N gives 3.
  const GrammarCase cases[] = {
      // R 1, H 2, S 4, D 16, A 32
      {"/A+D+H-ASR", 0, "", "haveAny=5 haveAll=18 notAny=32"},
      {"/A:R", 0, "", "notAll=1"},
      {"/A+-R", 0, "", "haveAny=1"},
      {"/A:-+H", 0, "", "haveAny=2"},
      {"/ATPLCOIE", 0, "", "haveAny=32512"},
      {"/A-H/S", 0, "", "subdirs=1 notAny=2"},
      {"/AH/A", 0, "", ""},
      {"/AH/-A", 0, "", ""},
      {"/A-", 1, "/A-", ""},
      {"/A-/S", 1, "/A-/S", ""},
      {"/A++H", 1, "/A++H", ""},
      {"/AHX", 1, "/AHX", "haveAny=2"},
      {"/A5", 1, "/A5", ""},
      {"/OG-D", 0, "", "sort=1,-5"},
      {"/ONN", 0, "", "sort=3"},
      {"/ONEN", 0, "", "sort=4,3"},
      {"/O-N+N", 0, "", "sort=3"},
      {"/OGHNEDS", 0, "", "sort=1,2,3,4,5,6"},
      {"/O+D:S", 0, "", "sort=5,6"},
      {"/O", 0, "", "sort="},
      {"/-O", 0, "", "sort="},
      {"/OX", 1, "/OX", "sort="},
      {"/O-", 1, "/O-", "sort="},
  };
  for (const auto& c : cases) Check(c);
}

TEST_F(OptionParserTest, FileManagerOperations) {
  // Copy, delete, move, reset-archive and change-attribute options give kind 8 unless /FM is on,
  // and /-FM turns it off again. /MV sets both copy and delete. /CA with no valid change gives
  // kind 7. Combining /CA with copy or delete fails with kind 6 in either order. For a letter
  // given twice, the later sign wins.
  const GrammarCase cases[] = {
      {"/CP", 8, "/CP", ""},
      {"/DEL", 8, "/DEL", ""},
      {"/MV", 8, "/MV", ""},
      {"/RA", 8, "/RA", ""},
      {"/CA+R", 8, "/CA+R", ""},
      {"/-CA", 8, "/-CA", ""},
      {"/CP/FM", 8, "/CP/FM", ""},
      {"/FM/CP", 0, "", "fm=1 copy=1"},
      {"/FM/DEL", 0, "", "fm=1 delete=1"},
      {"/FM/MV", 0, "", "fm=1 copy=1 delete=1"},
      {"/FM/RA", 0, "", "fm=1 resetArchive=1"},
      {"/FM/-FM/CP", 8, "/CP", ""},
      {"/FM/CA+R-H", 0, "", "fm=1 changeAttr=1 add=1 remove=2"},
      {"/FM/CA-R+R", 0, "", "fm=1 changeAttr=1 add=1"},
      {"/FM/CA:A-I", 0, "", "fm=1 changeAttr=1 add=32 remove=8192"},
      {"/FM/CATR", 0, "", "fm=1 changeAttr=1 add=1"},
      {"/FM/CAH/-CA", 0, "", "fm=1"},
      {"/FM/CA", 7, "/CA", "fm=1 changeAttr=1"},
      {"/FM/CAT", 7, "/CAT", "fm=1 changeAttr=1"},
      {"/FM/CAD", 1, "/CAD", "fm=1 changeAttr=1"},
      {"/FM/CA5", 1, "/CA5", "fm=1 changeAttr=1"},
      {"/FM/CA-A/CP", 6, "/CP", "fm=1 copy=1 changeAttr=1 remove=32"},
      {"/FM/DEL/CA+A", 6, "/CA+A", "fm=1 delete=1 changeAttr=1 add=32"},
  };
  for (const auto& c : cases) Check(c);
}

TEST_F(OptionParserTest, ExcludeTakesTheRestAsTyped) {
  // Once text follows /E, the rest of the string becomes one spec, slashes and blanks included. A
  // path is cut to its last part, so a bare drive adds nothing. An /E followed at once by a slash
  // or a blank adds nothing and lets the next option be parsed.
  const GrammarCase cases[] = {
      {"/Efoo/S", 0, "", "exclude=foo/S"},
      {"/S/EFoo Bar", 0, "", "subdirs=1 exclude=Foo Bar"},
      {"/EC:\\Temp\\*.TMP", 0, "", "exclude=*.TMP"},
      {"/EC:\\", 0, "", ""},
      {"/E", 0, "", ""},
      {"/E/S", 0, "", "subdirs=1"},
      {"/E /S", 0, "", "subdirs=1"},
      {"/Ea/Eb", 0, "", "exclude=a/Eb"},
  };
  for (const auto& c : cases) Check(c);
}

// Settings accumulate over several strings; the later option wins.
TEST_F(OptionParserTest, StringsAccumulate) {
  EngineOptions options;
  UnavailableExcludeListReader reader(reporter);
  OptionParser parser(options, kNow, reader);
  EXPECT_EQ(parser.Parse("/FM/CA+R"), 0);
  EXPECT_EQ(parser.Parse("/Ea"), 0);
  EXPECT_EQ(parser.Parse("/Eb"), 0);
  // The later size replaces the earlier one, while exclude specs from separate strings add up.
  EXPECT_EQ(parser.Parse("/S1K"), 0);
  EXPECT_EQ(parser.Parse("/S2K"), 0);
  EXPECT_EQ(test::OptionsText(options), "exclude=a exclude=b minSize=2000 fm=1 changeAttr=1 add=1");
  // The copy check sees the change request of the earlier string.
  EXPECT_EQ(parser.Parse("/CP"), kChangeAttributesWithCopy);
}

// Records each text it receives. <bad.lst reports and returns -1. Any other text starting with <
// yields a fixed list and returns 1. Anything else returns 0, and the parser then keeps the text
// as a plain spec.
class CountingReader final : public ExcludeListReader {
 public:
  explicit CountingReader(Reporter& reporter) : reporter_(reporter) {}
  int Read(std::string_view text, std::vector<std::string>& specs) override {
    seen.emplace_back(text);
    if (text == "<bad.lst") {
      reporter_.Report(Reporter::kTaggedFile, "Unable to Open Input File: \"%s\"", "bad.lst");
      return -1;
    }
    if (!text.starts_with('<')) return 0;
    // The list holds a path and a bare drive so the test can show how list entries are trimmed.
    specs = {"one.txt", "D:\\Old\\two", "C:\\"};
    return 1;
  }
  std::vector<std::string> seen;

 private:
  Reporter& reporter_;
};

TEST_F(OptionParserTest, ExcludeReferencesGoThroughTheReader) {
  EngineOptions options;
  CountingReader reader(reporter);
  OptionParser parser(options, kNow, reader);
  EXPECT_EQ(parser.Parse("/S/E<List.lst@2:3"), 0);
  EXPECT_EQ(parser.Parse("/Eplain"), 0);
  EXPECT_EQ(reader.seen, (std::vector<std::string>{"<List.lst@2:3", "plain"}));
  // List entries are cut to their last part and the bare drive is dropped, in the same way as
  // typed specs.
  EXPECT_EQ(options.excludes.Specs(), (std::vector<std::string>{"one.txt", "two", "plain"}));
  EXPECT_EQ(parser.ReturnBits(), 0);

  // A failed list still leaves Parse returning 0. Instead it sets bit 32 of ReturnBits and
  // excludeListFailed, and adds no specs.
  EXPECT_EQ(parser.Parse("/E<bad.lst"), 0);
  EXPECT_EQ(parser.Parse("/E<bad.lst"), 0);
  EXPECT_EQ(parser.ReturnBits(), 32);  // a flag, not a sum
  EXPECT_TRUE(options.excludeListFailed);
  EXPECT_EQ(options.excludes.Specs().size(), 3u);
  EXPECT_EQ(Pending(), "Unable to Open Input File: \"bad.lst\"");
}

TEST_F(OptionParserTest, UnavailableReaderRefusesFileReferences) {
  EngineOptions options;
  UnavailableExcludeListReader reader(reporter);
  OptionParser parser(options, kNow, reader);
  // A quoted reference is still taken as a file reference and refused; no spec is added, and the
  // report uses the tagged-file kind.
  EXPECT_EQ(parser.Parse("/E\"<My List.lst\""), 0);
  EXPECT_EQ(parser.ReturnBits(), 32);
  EXPECT_TRUE(options.excludes.Empty());
  EXPECT_EQ(Pending(), "Exclude List File not available: \"<My List.lst\"");
  EXPECT_EQ(reporter.ErrorKind(), Reporter::kTaggedFile);
}

TEST_F(OptionParserTest, RelativeDatesFollowTheGregorianLeapRule) {
  struct Case {
    LocalTime now;
    const char* text;
    std::uint16_t since;
  };
  const Case cases[] = {
      {{2100, 2, 28}, "/D+1", DosDate(2100, 3, 1)},   // 2100 is not a leap year
      {{2000, 2, 28}, "/D+1", DosDate(2000, 2, 29)},  // 2000 is
      {{2024, 3, 1}, "/D-1", DosDate(2024, 2, 29)},
      {{2023, 3, 1}, "/D-1", DosDate(2023, 2, 28)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EngineOptions options;
    UnavailableExcludeListReader reader(reporter);
    // Each case gets its own clock with only year, month and day given.
    OptionParser parser(options, c.now, reader);
    EXPECT_EQ(parser.Parse(c.text), 0);
    EXPECT_EQ(options.sinceDate, c.since);
  }
}

// Each kind has fixed text. OptionErrorMessage places the failing option after that text, and a
// kind with no text of its own, such as 10, gets the unknown-type text.
TEST(OptionErrorText, EveryKind) {
  EXPECT_EQ(OptionErrorMessage(kInvalidOption, "/X"), "Invalid option:  /X");
  EXPECT_EQ(OptionErrorMessage(kOptionOutOfRange, "/T2400"), "Option out of Range:  /T2400");
  EXPECT_STREQ(OptionErrorText(kInvalidNumberFormat), "Invalid Number Format: ");
  EXPECT_STREQ(OptionErrorText(kTooManyDigits), "Too many digits: ");
  EXPECT_STREQ(OptionErrorText(kTooManyDrives), "Too many drives specified: ");
  EXPECT_STREQ(OptionErrorText(kChangeAttributesWithCopy), "Change Attributes with Copy/Delete: ");
  EXPECT_STREQ(OptionErrorText(kNoChangeAttributes), "No/Invalid Change Attributes specified: ");
  EXPECT_STREQ(OptionErrorText(kFileManagerRequired), "File Manager Required (/FM): ");
  EXPECT_STREQ(OptionErrorText(kOutputFileFailed), "Unable to open output file: ");
  EXPECT_STREQ(OptionErrorText(10), "Unknown Error type: ");
}

}  // namespace
}  // namespace v2
