// Turns live objects into object events: a component's block with its stored
// published properties and its children's blocks.
#pragma once

#include <functional>
#include <string>

#include "base/component.h"
#include "base/object_value.h"

namespace run {

// Pushes component's block, with its children nested, into sink.
void WriteComponent(TObjectSink& sink, const TComponent& component);

// The stored properties of instance whose values differ from their defaults, in
// stream order (ancestors' first, the custom properties after all published ones),
// with dotted paths below prefix for sub-objects.
using TPropertyEmitter = std::function<void(const std::string& path, const TValueNode& value)>;
void WriteProperties(const TPersistent& instance, const std::string& prefix, const TPropertyEmitter& emit);

} // namespace run
