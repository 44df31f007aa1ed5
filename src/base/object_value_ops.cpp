/*
 * Maps an identifier to the value type of the four reserved words, compared in any letter case.
 */
#include "base/object_value_ops.h"

#include "base/text.h"

namespace run {

TValueType IdentifierType(std::string_view name) {
  // Only names of 3 to 5 characters can match, so longer or shorter ones skip the comparisons.
  if (name.size() < 3 || name.size() > 5) return TValueType::vaIdent;
  if (SameText(name, "True")) return TValueType::vaTrue;
  if (SameText(name, "False")) return TValueType::vaFalse;
  if (SameText(name, "nil")) return TValueType::vaNil;
  if (SameText(name, "Null")) return TValueType::vaNull;
  return TValueType::vaIdent;
}

} // namespace run
