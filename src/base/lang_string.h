// Language-tagged texts: "CZ=Celkem","EN=Total" holds one entry per language;
// the entry of the installation language is shown.
#pragma once

#include <string>
#include <string_view>

namespace run {

// The entry for lang (empty: "CZ"), or the text unchanged when it has none. An entry
// without its closing quote: "LowUtils.LowLangString: "%s"".
std::string LowLangString(std::string_view text, std::string_view lang);

// The stricter form of the outline and property framework: only texts starting with
// a quote are examined, "*" (or empty) returns every text whole, and an entry must end
// the text or be followed by ,". Otherwise "LowUtils.LangStringLowEx: "%s"".
std::string LangStringLowEx(std::string_view text, std::string_view lang);

// The installation language of the running configuration ("CZ", "EN"), set when
// the files manager prepares its install; shared code that shows texts reads it.
std::string &InstallationLanguage();

} // namespace run
