// The master description as runbuild reads it, and the choice of its CDs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "run/builder/install_manager.h"

namespace runbuild {

// The install manager held by the master file (plain or framed object text).
// Relative paths in it are taken from the master's folder, so a master and its
// source tree can be moved together.
std::unique_ptr<run::TInstallManager> ReadMaster(const std::string &path);

// The CDs of the master in order.
std::vector<run::TRunCDRom *> CDs(run::TInstallManager &builder);
// The index of the first CD whose Descr or MediumId is name (case ignored); an error
// that lists the CDs when none is.
std::size_t FindCD(run::TInstallManager &builder, const std::string &name, const std::string &masterPath);
// "Course A" (ORU_A), for messages.
std::string Describe(const run::TRunCDRom &cd);

} // namespace runbuild
