// Registers the outline and its node classes with the configuration reader, and
// the reader of the "Nodes" property of the binary object form.
#pragma once

namespace run {

void RegisterOutlineClasses();

} // namespace run
