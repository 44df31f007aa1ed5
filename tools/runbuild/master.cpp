/*
 * Reads the master as object text, checks that it holds a TInstallManager, and rebases its
 * relative paths on the master's folder. CDs keeps the CD manager's TRunCDRom components in order,
 * and FindCD and Describe rely on that order to choose and name a CD.
 */
#include "master.h"

#include "base/config_io.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/text.h"
#include "compress/packed_stream.h"
#include "run/builder/cd_rom.h"

namespace runbuild {

using namespace run;

namespace {

// Empty counts as absolute, so an empty path stays empty. Otherwise a drive colon in second place
// or a leading slash or backslash marks an absolute path.
bool IsAbsolute(const std::string &path) {
  return path.empty() || (path.size() >= 2 && path[1] == ':') || path[0] == '\\' || path[0] == '/';
}

void Resolve(std::string &path, const std::string &folder) {
  if (!IsAbsolute(path)) path = folder + path;
}

} // namespace

std::unique_ptr<TInstallManager> ReadMaster(const std::string &path) {
  std::unique_ptr<TComponent> object;
  {
    std::unique_ptr<TStream> stream = OpenPackedFile(path);
    object.reset(ReadObject(*stream));
  }
  // On a failed cast, object still owns the component and deletes it when the exception leaves.
  auto *builder = dynamic_cast<TInstallManager *>(object.get());
  if (!builder) throw Exception(Format("%s holds a %s, not a TInstallManager", path, object->ClassName()));
  // Ownership moves to result here, so exactly one owner ever deletes the manager.
  object.release();
  std::unique_ptr<TInstallManager> result(builder);
  // The folder keeps its trailing separator. With no separator, npos + 1 wraps to 0, so the folder
  // is empty and relative paths stay as they are.
  const std::string folder = path.substr(0, path.find_last_of("\\/") + 1);
  for (std::string *p : {&result->SourcePrgPath, &result->DestPrgPath, &result->ConfigFileName})
    Resolve(*p, folder);
  for (TRunCDRom *cd : CDs(*result))
    for (std::string *p : {&cd->DestPrgPath, &cd->ConfigFileName})
      Resolve(*p, folder);
  return result;
}

std::vector<TRunCDRom *> CDs(TInstallManager &builder) {
  std::vector<TRunCDRom *> cds;
  for (TComponent *c : builder.CDRomManager().ComponentList())
    if (auto *cd = dynamic_cast<TRunCDRom *>(c)) cds.push_back(cd);
  return cds;
}

std::string Describe(const TRunCDRom &cd) { return Format("\"%s\" (%s)", cd.Descr, cd.MediumId); }

std::size_t FindCD(TInstallManager &builder, const std::string &name, const std::string &masterPath) {
  const std::vector<TRunCDRom *> cds = CDs(builder);
  std::string known;
  for (std::size_t index = 0; index < cds.size(); ++index) {
    if (SameText(cds[index]->Descr, name) || SameText(cds[index]->MediumId, name)) return index;
    // A match returns before this line, so the error lists every CD.
    known += (index ? ", " : "") + Describe(*cds[index]);
  }
  throw Exception(Format("no CD \"%s\" in %s; its CDs: %s", name, masterPath, known));
}

} // namespace runbuild
