#include "base/object_value_ops.h"

namespace run {

namespace {
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (x != b[i]) return false;
  }
  return true;
}
} // namespace

TValueType IdentifierType(std::string_view name) {
  if (name.size() < 3 || name.size() > 5) return TValueType::vaIdent;
  if (SameText(name, "true")) return TValueType::vaTrue;
  if (SameText(name, "false")) return TValueType::vaFalse;
  if (SameText(name, "nil")) return TValueType::vaNil;
  if (SameText(name, "null")) return TValueType::vaNull;
  return TValueType::vaIdent;
}

void ClearValue(TValueNode& value) {
  value.Type = TValueType::vaNull;
  value.Int = 0;
  value.Float = 0;
  value.Str.clear();
  value.WStr.clear();
  value.Set.clear();
  value.List.clear();
  value.Items.clear();
}

} // namespace run
