/*
 * Writes a whole outline as text so tests can compare trees. A recursive walk starts at the root's
 * children, at level 0, and writes one line per node. Each line is indented two spaces per level
 * and holds the class name, the text and the tag. It then adds the extra fields of each node class
 * the node casts to.
 */
#include "outline/outline_fixture.h"

#include <functional>

#include "outline/sel_inst_node.h"

namespace run::testing {

std::string DumpOutline(const TNewCustomOutline &outline) {
  std::string text;
  std::function<void(const TOutlineNode &, int)> dump = [&](const TOutlineNode &node, int level) {
    text += std::string(static_cast<std::size_t>(2 * level), ' ') + node.ClassName() + " '" + node.Text + "'";
    text += " tag " + std::to_string(node.Tag);
    // The casts are tried one after another, so a node of a class that derives from several of
    // these gets every matching part.
    if (const auto *my = dynamic_cast<const TMyNode *>(&node)) text += " style " + std::to_string(my->FontStyle);
    if (const auto *jump = dynamic_cast<const TJumpNode *>(&node)) text += " ctx '" + jump->CtxStr + "'";
    if (const auto *html = dynamic_cast<const THTMLNode *>(&node))
      text += " id " + std::to_string(html->Id) + (html->Disabled ? " disabled" : "") + " data '" + html->Data + "'";
    if (const auto *component = dynamic_cast<const TSelInstNode *>(&node))
      text += " files '" + component->FileList.Text() + "'";
    text += "\n";
    for (const TOutlineNode *child : node.Children())
      dump(*child, level + 1);
  };
  for (const TOutlineNode *child : outline.RootNode()->Children())
    dump(*child, 0);
  return text;
}

} // namespace run::testing
