// `runobj diff`: the objects of two files compared property by property.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/object_value.h"

namespace runobj {

// An object block as read, without its class.
struct TObjectNode {
  run::TObjectHeader Header;
  std::vector<run::TPropertyValue> Properties;
  std::vector<std::unique_ptr<TObjectNode>> Children;
};

// Gathers the blocks it receives as trees.
class TObjectTreeBuilder : public run::TObjectSink {
public:
  void BeginObject(const run::TObjectHeader& header) override;
  void Property(const std::string& path, const run::TValueNode& value) override;
  void EndProperties() override {}
  void EndObject() override { Open.pop_back(); }

  std::vector<std::unique_ptr<TObjectNode>> Roots;

private:
  std::vector<TObjectNode*> Open;
};

// One line per difference, "dotted.path: A -> B", a missing side shown as "(none)".
// Top-level objects are matched by place; children by name, an unnamed child by its
// class and Path property, else by its place among the unnamed children of its
// class. Property names, object names and classes are compared without regard to case;
// values as the object text shows them, list elements and collection items one by
// one.
std::vector<std::string> DiffObjects(const std::vector<std::unique_ptr<TObjectNode>>& a,
                                     const std::vector<std::unique_ptr<TObjectNode>>& b);

} // namespace runobj
