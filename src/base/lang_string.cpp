/*
 * Picks one language's entry out of a tagged text by finding the key, a quote, the language and
 * "=", and taking everything up to the next quote. Example: in "CZ=Celkem","EN=Total" the key for
 * EN ends at index 16 and the next quote is at 21, giving "Total".
 */
#include "base/lang_string.h"

#include "base/exception.h"
#include "base/format.h"

namespace run {

namespace {
std::string Key(std::string_view lang) { return "\"" + std::string(lang) + "="; }
} // namespace

std::string LowLangString(std::string_view text, std::string_view lang) {
  if (text.empty()) return {};
  const std::string key = Key(lang.empty() ? "CZ" : lang);
  const std::size_t at = text.find(key);
  if (at == std::string_view::npos) return std::string(text);
  const std::size_t start = at + key.size();
  const std::size_t end = text.find('"', start);
  if (end == std::string_view::npos)
    throw Exception(Format("LowUtils.LowLangString: \"%s\"", std::string(text)));
  return std::string(text.substr(start, end - start));
}

std::string LangStringLowEx(std::string_view text, std::string_view lang) {
  if (text.empty() || text[0] != '"') return std::string(text);
  if (lang.empty() || lang == "*") return std::string(text);
  const std::string key = Key(lang);
  const std::size_t at = text.find(key);
  if (at == std::string_view::npos) return std::string(text);
  const std::size_t start = at + key.size();
  const std::size_t end = text.find('"', start);
  const bool closed = end != std::string_view::npos &&
                      (end + 1 == text.size() || text.substr(end + 1, 2) == ",\"");
  if (!closed) throw Exception(Format("LowUtils.LangStringLowEx: \"%s\"", std::string(text)));
  return std::string(text.substr(start, end - start));
}

// A single function-local string shared by every caller, returned by reference so callers set it
// in place.
std::string &InstallationLanguage() {
  static std::string language;
  return language;
}

} // namespace run
