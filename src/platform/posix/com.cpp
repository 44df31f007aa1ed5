// The COM class table is the file <prefix>/run/com-classes, one class a line:
//   {CLASS-ID} [ProgID ...] {INTERFACE-ID} ... [Method=answer ...]
// a word in braces is an interface the class offers (IUnknown always), a word with
// "=" an automation method that answers the text after the "=" (UTF-8, no blanks)
// whatever its arguments, any other word a ProgID of the class; "#" starts a
// comment. Objects made from it answer QueryInterface and reference counting; a
// call of a method the line does not name answers "not implemented".
#include "platform/com.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/codepage.h"
#include "platform/posix/prefix.h"

namespace run::platform {

namespace {

using Methods = std::map<std::string, std::string>;  // upper-case name to answer

struct ComClass {
  Guid ClassId{};
  std::vector<std::string> ProgIds;
  std::vector<Guid> Interfaces;
  Methods Answers;
};

struct Instance {
  std::vector<Guid> Interfaces;
  Methods Answers;
  int References = 1;
};

std::string MethodKey(const std::string& name) {
  std::string key;
  for (const char c : name) key += AnsiUpper(c);
  return key;
}

std::mutex gLock;
std::map<ComObject, Instance> gInstances;
ComObject gNext = 0x1000;

const Guid kUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

std::vector<ComClass> ReadTable() {
  std::vector<ComClass> table;
  std::ifstream in(posix::RunDir("") + "/com-classes", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string word;
    ComClass entry;
    if (!(words >> word) || !GuidFromString(word, entry.ClassId)) continue;
    entry.Interfaces.push_back(kUnknown);
    while (words >> word) {
      Guid id{};
      const std::size_t eq = word.find('=');
      if (GuidFromString(word, id)) entry.Interfaces.push_back(id);
      else if (word[0] == '{') continue;
      else if (eq != std::string::npos) entry.Answers[MethodKey(word.substr(0, eq))] = Utf8ToAnsi(word.substr(eq + 1));
      else entry.ProgIds.push_back(word);
    }
    table.push_back(entry);
  }
  return table;
}

bool Offers(const std::vector<Guid>& interfaces, const Guid& id) {
  for (const Guid& offered : interfaces)
    if (offered == id) return true;
  return false;
}

ComObject NewInstance(const ComClass& entry) {
  const std::lock_guard guard(gLock);
  const ComObject object = gNext;
  gNext += 0x10;
  gInstances[object] = {entry.Interfaces, entry.Answers, 1};
  return object;
}

} // namespace

std::uint32_t ComInitialize() { return hrOK; }

void ComUninitialize() {}

std::uint32_t ComCreateInstance(const Guid& classId, const Guid& interfaceId, ComObject& object) {
  object = 0;
  for (const ComClass& entry : ReadTable()) {
    if (!(entry.ClassId == classId)) continue;
    if (!Offers(entry.Interfaces, interfaceId)) return hrNoInterface;
    object = NewInstance(entry);
    return hrOK;
  }
  return hrClassNotRegistered;
}

std::uint32_t ComClassFromProgID(const std::string& progId, Guid& classId) {
  for (const ComClass& entry : ReadTable())
    for (const std::string& name : entry.ProgIds)
      if (AnsiSameText(name, progId)) {
        classId = entry.ClassId;
        return hrOK;
      }
  return hrInvalidClassString;
}

std::uint32_t ComQueryInterface(ComObject object, const Guid& interfaceId, ComObject& result) {
  const std::lock_guard guard(gLock);
  result = 0;
  const auto found = gInstances.find(object);
  if (found == gInstances.end()) return hrFail;
  if (!Offers(found->second.Interfaces, interfaceId)) return hrNoInterface;
  ++found->second.References;
  result = object;
  return hrOK;
}

void ComRelease(ComObject object) {
  const std::lock_guard guard(gLock);
  const auto found = gInstances.find(object);
  if (found != gInstances.end() && --found->second.References == 0) gInstances.erase(found);
}

} // namespace run::platform

namespace run::platform {

std::uint32_t ComInvoke(ComObject object, const std::string& method, const std::vector<std::string>&,
                        std::string& result) {
  const std::lock_guard guard(gLock);
  const auto found = gInstances.find(object);
  if (found == gInstances.end()) return hrFail;
  const auto answer = found->second.Answers.find(MethodKey(method));
  if (answer == found->second.Answers.end()) return hrNotImplemented;
  result = answer->second;
  return hrOK;
}

} // namespace run::platform
