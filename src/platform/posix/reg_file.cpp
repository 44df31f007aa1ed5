/*
 * Keeps the registry as one text file in the run folder: a [key] line, then "name"="value" lines,
 * @ for the unnamed value. ReadRegistry loads every key, callers change the vector, and
 * WriteRegistry replaces the whole file. Lookups ignore case and return the first match.
 */
#include "platform/posix/reg_file.h"

#include <cstdio>
#include <fstream>

#include "platform/codepage.h"
#include "platform/posix/prefix.h"

namespace run::platform::posix {

namespace {

// Backslashes and quotes get a backslash: a"b\c becomes "a\"b\\c"; Unquote reverses this.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Reads a quoted string starting at line[pos] (the opening quote); false when unclosed.
bool Unquote(const std::string& line, std::size_t& pos, std::string& text) {
  text.clear();
  for (++pos; pos < line.size(); ++pos) {
    if (line[pos] == '"') {
      ++pos;
      return true;
    }
    // A backslash as the last character has nothing to escape and is kept.
    if (line[pos] == '\\' && pos + 1 < line.size()) ++pos;
    text += line[pos];
  }
  return false;
}

bool ParseValue(const std::string& line, std::string& name, std::string& value) {
  std::size_t pos = 0;
  // For "@=" pos lands on the '=', so both forms meet the same check; text after the closing quote
  // is ignored.
  if (line.rfind("@=", 0) == 0) {
    name.clear();
    pos = 1;
  } else if (line.empty() || line[0] != '"' || !Unquote(line, pos, name)) {
    return false;
  }
  if (pos >= line.size() || line[pos] != '=' || pos + 1 >= line.size() || line[pos + 1] != '"') return false;
  ++pos;
  return Unquote(line, pos, value);
}

} // namespace

std::string RegistryFile() { return RunDir("") + "/registry.reg"; }

std::vector<RegFileKey> ReadRegistry() {
  std::vector<RegFileKey> keys;
  std::ifstream in(RegistryFile(), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string name, value;
    // "[]" is too short to be a key; value lines before the first key, and lines that do not
    // parse, are dropped.
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      keys.push_back({line.substr(1, line.size() - 2), {}});
    } else if (!keys.empty() && ParseValue(line, name, value)) {
      keys.back().Values.emplace_back(name, value);
    }
  }
  return keys;
}

bool WriteRegistry(const std::vector<RegFileKey>& keys) {
  const std::string file = RegistryFile();
  const std::string temporary = file + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    for (const RegFileKey& key : keys) {
      out << "[" << key.Name << "]\n";
      for (const auto& [name, value] : key.Values) out << (name.empty() ? "@" : Quote(name)) << "=" << Quote(value) << "\n";
      out << "\n";
    }
    // The stream closes at the end of this block, before the rename, which swaps the new file in
    // whole.
    if (!out.flush()) return false;
  }
  return std::rename(temporary.c_str(), file.c_str()) == 0;
}

// The pointer is into keys and stays valid only until keys reallocates.
RegFileKey* FindKey(std::vector<RegFileKey>& keys, const std::string& name) {
  for (RegFileKey& key : keys)
    if (AnsiSameText(key.Name, name)) return &key;
  return nullptr;
}

const std::string* FindValue(const RegFileKey& key, const std::string& name) {
  for (const auto& [valueName, value] : key.Values)
    if (AnsiSameText(valueName, name)) return &value;
  return nullptr;
}

} // namespace run::platform::posix
