// A list of strings, streamed through its own property `Strings`:
// `Publishers.Strings = ( 'first line' 'second line' )`.
#pragma once

#include <string>
#include <vector>

#include "base/persistent.h"

namespace run {

class TStringList : public TPersistent {
  RUN_CLASS(TStringList)
public:
  std::vector<std::string> Lines;

  int Count() const { return static_cast<int>(Lines.size()); }
  const std::string& operator[](int index) const { return Lines.at(static_cast<std::size_t>(index)); }
  void Add(std::string line) { Lines.push_back(std::move(line)); }
  void Clear() { Lines.clear(); }
  // The index of the first line equal to text without regard to case, or -1.
  int IndexOf(std::string_view text) const;
  // The lines, each followed by CR LF.
  std::string Text() const;
  // Splits text at CR LF, LF or CR.
  void SetText(std::string_view text);
  void Assign(const TPersistent& source) override;
};

} // namespace run
