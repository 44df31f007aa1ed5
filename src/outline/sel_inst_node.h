// A node of a component outline: one optional component of an installation, with
// the item paths of its files.
#pragma once

#include "base/string_list.h"
#include "outline/my_node.h"

namespace run {

class TSelInstNode : public TMyNode {
  RUN_CLASS(TSelInstNode)
public:
  using TMyNode::TMyNode;
  // Item paths, one a line, compared with the Path of the file items.
  TStringList FileList;
};

} // namespace run
