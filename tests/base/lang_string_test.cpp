#include "base/lang_string.h"

#include <gtest/gtest.h>

#include "base/exception.h"

namespace run {
namespace {

const char *const Tagged = "\"CZ=Celkem\",\"EN=Total\"";

struct LangCase {
  const char *Text;
  const char *Lang;
  const char *Low; // LowLangString, nullptr: raises
  const char *Ex;  // LangStringLowEx, nullptr: raises
};

TEST(LangString, PicksTheEntryOfTheLanguage) {
  const LangCase cases[] = {
      LangCase{Tagged, "EN", "Total", "Total"},
      LangCase{Tagged, "CZ", "Celkem", "Celkem"},
      // An empty language is Czech for the installer, "all languages" for the framework.
      LangCase{Tagged, "", "Celkem", Tagged},
      LangCase{Tagged, "*", Tagged, Tagged},
      // Tags compare with case; a missing language gives the whole text.
      LangCase{Tagged, "DE", Tagged, Tagged},
      LangCase{Tagged, "en", Tagged, Tagged},
      LangCase{"Total", "EN", "Total", "Total"},
      LangCase{"", "EN", "", ""},
      // Without its final quote the last entry is not closed.
      LangCase{"\"CZ=Celkem\",\"EN=Total", "CZ", "Celkem", "Celkem"},
      LangCase{"\"CZ=Celkem\",\"EN=Total", "EN", nullptr, nullptr},
      // A closing quote followed by a letter ends the entry only for the lenient form.
      LangCase{"\"CZ=Celkem\"x,\"EN=Total\"", "CZ", "Celkem", nullptr},
      LangCase{"\"CZ=\",\"EN=Total\"", "CZ", "", ""},
      // The strict form looks only at texts that start with a quote.
      LangCase{"x\"CZ=Celkem", "CZ", nullptr, "x\"CZ=Celkem"},
  };
  for (const LangCase &c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " / " + c.Lang);
    if (c.Low)
      EXPECT_EQ(LowLangString(c.Text, c.Lang), c.Low);
    else
      EXPECT_THROW(LowLangString(c.Text, c.Lang), Exception);
    if (c.Ex)
      EXPECT_EQ(LangStringLowEx(c.Text, c.Lang), c.Ex);
    else
      EXPECT_THROW(LangStringLowEx(c.Text, c.Lang), Exception);
  }
}

TEST(LangString, MessagesQuoteTheWholeText) {
  try {
    LowLangString("\"EN=Total", "EN");
    FAIL();
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message, "LowUtils.LowLangString: \"\"EN=Total\"");
  }
  try {
    LangStringLowEx("\"EN=Total", "EN");
    FAIL();
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message, "LowUtils.LangStringLowEx: \"\"EN=Total\"");
  }
}

} // namespace
} // namespace run
