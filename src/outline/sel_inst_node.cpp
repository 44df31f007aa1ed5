/*
 * Declares TSelInstNode as a TMyNode class with the single object property FileList.
 */
#include "outline/sel_inst_node.h"

#include "base/properties.h"

namespace run {

const TClassInfo &TSelInstNode::StaticClass() {
  static const TClassInfo info =
      DeclareClass<TSelInstNode, TMyNode>("TSelInstNode", {ObjectProperty("FileList", &TSelInstNode::FileList)});
  return info;
}

} // namespace run
