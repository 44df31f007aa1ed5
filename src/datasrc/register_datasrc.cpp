/*
 * Registers the module's two streamable classes so that object text can name them.
 */
#include "datasrc/register_datasrc.h"

#include "base/class_registry.h"
#include "datasrc/book_card.h"
#include "datasrc/oru_net_envir.h"

namespace run {

void RegisterDataSourceClasses() { RegisterClasses({&TBookCard::StaticClass(), &TOruNetEnvir::StaticClass()}); }

} // namespace run
