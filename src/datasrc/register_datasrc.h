// Registration of the streamable classes of the data source module.
#pragma once

namespace run {

// Makes TBookCard and TOruNetEnvir (with their ancestors) known by name.
void RegisterDataSourceClasses();

} // namespace run
