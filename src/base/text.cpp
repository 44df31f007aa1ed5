/*
 * Compares, hashes and changes the case of texts by folding ASCII letters only, while other bytes
 * compare exactly. SameText, TextHash and CompareText all fold with AsciiUpper, so texts equal
 * under one are equal under the others.
 */
#include "base/text.h"

namespace run {

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true; // most names are spelt as declared
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

std::size_t TextHash(std::string_view text) {
  std::size_t hash = 14695981039346656037ull; // FNV-1a over the upper-cased bytes
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(AsciiUpper(c))) * 1099511628211ull;
  return hash;
}

int CompareText(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
    const auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
    // Bytes compare unsigned after upper-casing, so "_" sorts after every letter. When one text is
    // a prefix of the other, the shorter comes first, so "ab" sorts before "ABC".
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

} // namespace run
