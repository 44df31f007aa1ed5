/*
 * Registers the outline class and its four node classes, and registers ScanNodes as the binary
 * reader's scanner for the raw "Nodes" property.
 */
#include "outline/register_outline.h"

#include "base/class_registry.h"
#include "base/object_binary.h"
#include "outline/node_forms.h"
#include "outline/object_outline.h"
#include "outline/sel_inst_node.h"

namespace run {

void RegisterOutlineClasses() {
  RegisterClasses({&TObjectOutline::StaticClass(), &TMyNode::StaticClass(), &TJumpNode::StaticClass(),
                   &THTMLNode::StaticClass(), &TSelInstNode::StaticClass()});
  RegisterRawProperty("Nodes", &ScanNodes);
}

} // namespace run
