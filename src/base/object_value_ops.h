// Small operations on object values shared by the readers and writers of object data.
#pragma once

#include <string_view>

#include "base/object_value.h"

namespace run {

// vaTrue, vaFalse, vaNil or vaNull for the identifiers True, False, nil and Null in
// any letter case; vaIdent for every other identifier.
TValueType IdentifierType(std::string_view name);

// Empties a value for reuse, keeping the capacity of its buffers. Inline: readers
// call it for every value they read.
inline void ClearValue(TValueNode& value) {
  value.Type = TValueType::vaNull;
  value.Int = 0;
  value.Float = 0;
  value.Extended = {};
  value.Str.clear();
  value.WStr.clear();
  value.Set.clear();
  value.List.clear();
  value.Items.clear();
}

} // namespace run
