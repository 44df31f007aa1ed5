/*
 * Gives the root class a description with no base and no properties, and implements Assign by
 * copying each listed property through its getter and setter.
 */
#include "base/persistent.h"

#include "base/exception.h"
#include "base/format.h"

namespace run {

const TClassInfo& TPersistent::StaticClass() {
  static const TClassInfo info = MakeClassInfo("TPersistent", nullptr, {});
  return info;
}

void TPersistent::Assign(const TPersistent& source) {
  const TClassInfo& mine = ClassType();
  const TClassInfo& theirs = source.ClassType();
  // Copying uses the less derived class's property list, so only properties both objects have are
  // touched; equal classes pass the first test.
  if (mine.InheritsFrom(theirs)) return AssignProperties(source, theirs);
  if (theirs.InheritsFrom(mine)) return AssignProperties(source, mine);
  throw Exception(Format("Cannot assign a %s to a %s", theirs.Name, mine.Name));
}

void TPersistent::AssignProperties(const TPersistent& source, const TClassInfo& info) {
  for (const TPropInfo& p : info.Properties) {
    switch (p.Kind) {
    case TPropKind::String: p.SetStr(*this, p.GetStr(source)); break;
    case TPropKind::WideString: p.SetWStr(*this, p.GetWStr(source)); break;
    case TPropKind::Integer:
    case TPropKind::Boolean:
    case TPropKind::Enumeration:
    case TPropKind::Set: p.SetOrd(*this, p.GetOrd(source)); break;
    case TPropKind::Float: p.SetFloat(*this, p.GetFloat(source)); break;
    // Sub-objects are assigned in place, not replaced, and only when both sides hold one.
    case TPropKind::Object: {
      TPersistent* to = p.GetObj(*this);
      const TPersistent* from = p.GetObj(source);
      if (to && from) to->Assign(*from);
      break;
    }
    case TPropKind::Reference: p.SetObj(*this, p.GetObj(source)); break;
    case TPropKind::Custom: {
      TValueNode value;
      // ReadCustom is called either way, with vaNil when the source writes nothing.
      if (!p.WriteCustom(source, value)) value.Type = TValueType::vaNil;  // nothing stored: empty
      p.ReadCustom(*this, value);
      break;
    }
    }
  }
}

} // namespace run
