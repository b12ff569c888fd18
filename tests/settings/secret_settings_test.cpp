#include "settings/secret_settings.h"

#include <gtest/gtest.h>

namespace v2 {
namespace {

TEST(SecretSettings, ValuesAreLeftOutOfMessageTexts) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"IDK=admin S3cret", "IDK (value not shown)"},
      {"xyz idk admin", "xyz idk (value not shown)"},
      {"SD;IDC=-pw S3cret", "SD;IDC (value not shown)"},
      {"\"IDKS3cret\"", "\"IDK (value not shown)"},  // the word takes what follows it at once
      {"xyz\tIDC", "xyz\tIDC (value not shown)"},
      // Not the word of a setting: left as it is.
      {"C:\\IDK\\file", "C:\\IDK\\file"},
      {"xIDK=a", "xIDK=a"},
      {"IDP=/usr/bin/reset IT=60", "IDP=/usr/bin/reset IT=60"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WithSecretsHidden(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace v2
