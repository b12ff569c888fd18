/*
 * Checks the pure helpers that read an update page and vet a downloaded setup package. The tests
 * follow the data path: identity keys locate lines in the page text, the text behind the directory
 * key yields one relative path token, and the text behind the version key yields a major-minor
 * pair with an optional checksum. The home URL's host names a local index file, and a package's
 * SHA-256 is compared with the checksum. Abort flags already set to true check that the
 * long-running readers give up with no result.
 */
#include "update/update_page.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "support/special_files.h"
#include "support/temp_dir.h"
#include "update/sha256.h"

namespace v2 {
namespace {

// Exactly the 64 hex digits a checksum needs; cases below trim or extend it to probe the length
// rule.
const std::string kSum(64, 'a');

TEST(UpdateIdentity, NamesAndMenuText) {
  const UpdateIdentity id;
  EXPECT_EQ(id.DirectoryKey(), "Update_Directory_V");
  EXPECT_EQ(id.VersionKey(), "Vellory2_V");
  EXPECT_EQ(id.SetupFileName({2, 99, {}}), "Vellory2_V2-99_Setup.deb");
  // The current version is fixed at 2-98 in every menu text; only the offered version changes.
  EXPECT_EQ(id.MenuText({2, 99, {}}), "&Install Vellory2 Program Update: V2-98 -> V2-99");
  EXPECT_EQ(id.MenuText({3, 0, {}}), "&Install Vellory2 Program Update: V2-98 -> V3-0");
}

// Ordering is by major first, then minor: 1-200 is older despite its larger minor, and 2-100 is
// newer than 2-98 because minors compare as numbers, not as text.
TEST(UpdateIdentity, IsNewerThanTwoNinetyEight) {
  const struct {
    int major, minor;
    bool newer;
  } cases[] = {{2, 98, false}, {2, 99, true}, {3, 0, true}, {2, 97, false}, {1, 200, false}, {2, 100, true}};
  const UpdateIdentity id;
  for (const auto& c : cases) EXPECT_EQ(id.IsNewer({c.major, c.minor, {}}), c.newer) << c.major << "-" << c.minor;
}

TEST(TextBehindKey, FindsTheFirstLineThatHoldsTheKey) {
  const struct {
    const char* page;
    const char* key;
    const char* behind;  // null: not found
  } cases[] = {
      {"a\nUpdate_Directory_V=up/\nUpdate_Directory_V=two/\n", "Update_Directory_V", "=up/"},
      {"   \t  Vellory2_V2-99 sha\r\n", "Vellory2_V", "2-99 sha\r"},  // a line feed cuts first
      {"x Vellory2_V3-0\rrest", "Vellory2_V", "3-0"},                 // no line feed: cut at CR
      {"vellory2_v2-99\n", "Vellory2_V", nullptr},                    // case matters
      {"", "Vellory2_V", nullptr},
      {"no key here\n\n\n", "Vellory2_V", nullptr},
  };
  // A null expectation means an empty optional; value_or keeps a wrong miss printable instead of
  // dereferencing it.
  for (const auto& c : cases) {
    const auto found = TextBehindKey(c.page, c.key);
    if (c.behind == nullptr)
      EXPECT_FALSE(found) << c.page;
    else
      EXPECT_EQ(found.value_or("<none>"), c.behind) << c.page;
  }
}

TEST(TextBehindKey, LongLinesAreReadInPiecesOfTheLineLimit) {
  // The key right at the end of the first piece is found; one that straddles
  // two pieces is not, as with a fixed line buffer.
  const std::string key = "Vellory2_V";
  // Padding puts the key's last byte at the piece's last byte, so the version text falls into the
  // next piece and the text behind is empty.
  const std::string fits = std::string(kUpdateLineChars - key.size(), 'x') + key + "2-99\n";
  EXPECT_EQ(TextBehindKey(fits, key).value_or("<none>"), "");
  // Only three key bytes fit in the first piece, so no single piece holds the whole key.
  const std::string straddles = std::string(kUpdateLineChars - 3, 'x') + key + "2-99\n";
  EXPECT_FALSE(TextBehindKey(straddles, key));
  // A 300 KB line before the key line does not hide it.
  const std::string page = std::string(300 * 1024, 'y') + "\n" + key + "2-99\n";
  EXPECT_EQ(TextBehindKey(page, key).value_or("<none>"), "2-99");
}

TEST(TextBehindKey, GarbageBytesAndAbort) {
  std::string garbage;
  // Multiplying by 37, which is odd, walks through every byte value, zero and line feeds among
  // them, before the key line.
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 37) & 0xff));
  EXPECT_EQ(TextBehindKey(garbage + "\nVellory2_V2-99\n", "Vellory2_V").value_or("<none>"), "2-99");
  // A flag already set makes the search return nothing even though the key is present.
  std::atomic<bool> abort{true};
  EXPECT_FALSE(TextBehindKey("Vellory2_V2-99\n", "Vellory2_V", &abort));
}

// A token must be a non-empty relative ASCII path: a leading slash, a parent reference, a
// backslash, a query or fragment mark, an unclosed quote or a non-ASCII byte each voids it, while
// ; and > simply end it.
TEST(DirectoryToken, TakesOneTokenBehindTheEqualsSign) {
  // A token exactly kUpdateNameChars long is accepted and one byte more is rejected, pinning the
  // upper bound.
  const std::string longest(kUpdateNameChars, 'd');
  const struct {
    std::string behind;
    const char* token;  // null: none
  } cases[] = {
      {"=updates/", "updates/"},
      {"updates/ more", "updates/"},
      {"=\"in quotes/\"x", nullptr},  // a blank inside quotes still leaves the path
      {"=\"quoted/\"", "quoted/"},
      {"=a/b;c", "a/b"},
      {"=a/b>", "a/b"},
      {"=" + longest, longest.c_str()},
      {"=" + longest + "d", nullptr},
      {"=", nullptr},
      {"= x", nullptr},
      {"=/elsewhere/", nullptr},
      {"=../up/", nullptr},
      {"=a\\b", nullptr},
      {"=a?b", nullptr},
      {"=a#b", nullptr},
      {"=\"open", nullptr},
      {"=caf\xc3\xa9/", nullptr},
  };
  for (const auto& c : cases) {
    const auto token = DirectoryToken(c.behind);
    if (c.token == nullptr)
      EXPECT_FALSE(token) << c.behind;
    else
      EXPECT_EQ(token.value_or("<none>"), c.token) << c.behind;
  }
}

// Numbers are capped below 1000000000. A checksum is kept, lowercased, only when exactly 64 hex
// digits follow sha256= in either case and then end at a non-hex byte; a bad checksum leaves the
// version valid.
TEST(ParseVersionLine, MajorMinorAndChecksum) {
  const struct {
    std::string behind;
    bool valid;
    int major, minor;
    std::string sha;
  } cases[] = {
      {"2-99 sha256=" + kSum, true, 2, 99, kSum},
      {"3-0\tSHA256=" + std::string(64, 'A'), true, 3, 0, kSum},
      {"2-99", true, 2, 99, ""},
      {"2-99 sha256=" + kSum.substr(1), true, 2, 99, ""},  // 63 digits
      {"2-99 sha256=" + kSum + "b", true, 2, 99, ""},      // 65 digits
      {"2-99 sha256=" + kSum + "\"", true, 2, 99, kSum},   // ends at a non-hex
      {"2-99 sha256=" + kSum.substr(1) + "g", true, 2, 99, ""},
      {"2.99 sha256=" + kSum, true, 2, 99, kSum},  // any separator
      {"999999999-1", true, 999999999, 1, ""},
      {"1000000000-1", false, 0, 0, ""},
      {"-2-99", false, 0, 0, ""},
      {"2-", false, 0, 0, ""},
      {"2", false, 0, 0, ""},
      {"x", false, 0, 0, ""},
      {"", false, 0, 0, ""},
  };
  for (const auto& c : cases) {
    const auto v = ParseVersionLine(c.behind);
    // ASSERT leaves the test before the optional is dereferenced when validity differs.
    ASSERT_EQ(v.has_value(), c.valid) << c.behind;
    if (!v) continue;
    EXPECT_EQ(v->major, c.major) << c.behind;
    EXPECT_EQ(v->minor, c.minor) << c.behind;
    EXPECT_EQ(v->sha256, c.sha) << c.behind;
  }
}

// Only http and https, in either case, yield a host; user info, port, path and IPv6 brackets are
// stripped.
TEST(UrlHost, HostOfTheHomePage) {
  const struct {
    const char* url;
    const char* host;
  } cases[] = {
      {"https://vellory2.example.org/", "vellory2.example.org"},
      {"http://127.0.0.1:8080/", "127.0.0.1"},
      {"HTTP://user@host.example/x?y", "host.example"},
      {"http://[::1]:99/", "::1"},
      {"ftp://host/", ""},
      {"host/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlHost(c.url), c.host) << c.url;
  EXPECT_EQ(IndexFileName("vellory2.example.org"), "vellory2.example.org_files.htm");
  // Characters unfit for a file name, colons and slashes here, become underscores.
  EXPECT_EQ(IndexFileName("::1/x"), "__1_x_files.htm");
}

// The empty string, a short string, a 56-byte string whose padding spills into a second block, and
// a million bytes cover single- and many-block input.
TEST(Sha256, KnownVectors) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// The file digest must match the in-memory digest of the same million bytes; a set abort flag, a
// missing path and a directory each give no digest.
TEST(Sha256, OfAFileReadInPiecesAndNeverOfAFifo) {
  test::TempDir dir;
  const std::string path = dir.WriteFile("package.deb", std::string(1000000, 'a'));
  const std::string digest = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";
  EXPECT_EQ(Sha256OfFile(path), digest);
  EXPECT_TRUE(FileMatchesSha256(path, digest));
  const std::atomic<bool> aborted{true};
  EXPECT_EQ(Sha256OfFile(path, &aborted), std::nullopt);
  EXPECT_EQ(Sha256OfFile(dir.Path() + "/none"), std::nullopt);
  EXPECT_EQ(Sha256OfFile(dir.Path()), std::nullopt);
  const test::Fifo fifo(dir.Path() + "/fifo.deb");
  EXPECT_FALSE(FileMatchesSha256(fifo.Path(), digest));
  // The FIFO check must fail without blocking, and this message reports the case where the digest
  // waited on the FIFO.
  EXPECT_FALSE(fifo.Released()) << "the digest waited on the FIFO";
}

}  // namespace
}  // namespace v2
