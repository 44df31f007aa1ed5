/*
 * Turns an outline's tree into either stored form and back. Each node is stored as its class name,
 * its own record, then its children, so both forms nest recursively; the Bin form puts an Int16
 * child count first, the Nodes form brackets children with list markers. Reading creates each node
 * by class name, reads its record, links it as its parent's last child, then reads its children.
 * ScanNodes runs the same reader with no outline only to collect the bytes of one Nodes block.
 */
#include "outline/node_forms.h"

#include <memory>

#include "base/class_registry.h"
#include "base/format.h"
#include "outline/custom_outline.h"
#include "outline/my_node.h"
#include "outline/node_bytes.h"

namespace run {

namespace {

enum class TForm { Bin, Nodes };

// An unlinked node of the named class for the outline (none: only scanning).
std::unique_ptr<TMyNode> CreateStoredNode(const std::string &className, TNewCustomOutline *outline) {
  // The class must be registered, a component, creatable and derived from TMyNode; otherwise
  // EReadError.
  const TClassInfo *cls = FindClass(className);
  if (!cls || !cls->IsComponent || !cls->Create) throw EReadError(Format("Class %s not found", className));
  if (!cls->InheritsFrom(TMyNode::StaticClass())) throw EReadError("Invalid class typecast");
  // While scanning, outline is null, so the node is made without an owner.
  return std::unique_ptr<TMyNode>(static_cast<TMyNode *>(cls->Create(outline)));
}

void CheckLevel(int level) {
  if (level > MaxStoredNodeLevel) throw EOutlineError("Maximum outline depth exceeded");
}

// Reads the children of parent (nullptr while scanning) at the given level.
void ReadChildren(TNodeReader &in, TForm form, TNewCustomOutline *outline, TOutlineNode *parent, int level) {
  const auto readEntry = [&] {
    // The level is checked before any byte of the entry is read; children of the root are level 1.
    CheckLevel(level);
    const std::string className = form == TForm::Bin ? in.LongString() : in.StringValue();
    std::unique_ptr<TMyNode> node = CreateStoredNode(className, outline);
    if (form == TForm::Bin)
      node->BinRead(in);
    else
      node->Read(in);
    // While scanning, the node is destroyed when the lambda ends and its children are read with a
    // null parent. When reading, the outline takes the node before its children are read, so they
    // attach below it.
    TOutlineNode *linked = nullptr;
    if (outline) {
      linked = node.release();
      outline->AddChild(parent, linked);
    }
    ReadChildren(in, form, outline, linked, level + 1);
  };
  if (form == TForm::Bin) {
    // A zero or negative count reads no entries.
    for (int count = in.Int16(); count > 0; --count)
      readEntry();
    return;
  }
  in.ListBegin();
  // Entries are read until the 0 end marker, which ListEnd consumes.
  while (!in.ListEnd())
    readEntry();
}

void Read(TNewCustomOutline &outline, std::string_view bytes, TForm form) {
  TNodeReader in(bytes);
  // TOutlineUpdate ends the update even when reading raises; nodes linked before the error stay in
  // the outline.
  const TOutlineUpdate update(outline);
  ReadChildren(in, form, &outline, outline.RootNode(), 1);
}

void WriteChildren(TNodeWriter &out, TForm form, const TOutlineNode &parent) {
  if (form == TForm::Bin)
    out.Int16(static_cast<std::int16_t>(parent.ChildCount()));
  else
    out.ListBegin();
  for (const TOutlineNode *child : parent.Children()) {
    // Every child must be a TMyNode; otherwise the reference cast throws std::bad_cast.
    const auto &node = dynamic_cast<const TMyNode &>(*child);
    if (form == TForm::Bin) {
      out.LongString(node.ClassName());
      node.BinWrite(out);
    } else {
      out.ShortStringValue(node.ClassName());
      node.Write(out);
    }
    WriteChildren(out, form, node);
  }
  if (form == TForm::Nodes) out.ListEnd();
}

} // namespace

void ReadBinNodes(TNewCustomOutline &outline, std::string_view bytes) { Read(outline, bytes, TForm::Bin); }
void ReadNodes(TNewCustomOutline &outline, std::string_view bytes) { Read(outline, bytes, TForm::Nodes); }

std::string WriteBinNodes(const TNewCustomOutline &outline) {
  TNodeWriter out;
  WriteChildren(out, TForm::Bin, *outline.RootNode());
  return out.Out;
}

std::string WriteNodes(const TNewCustomOutline &outline) {
  TNodeWriter out;
  WriteChildren(out, TForm::Nodes, *outline.RootNode());
  return out.Out;
}

// Each byte taken from next is echoed into bytes, so the result holds exactly the bytes of one
// Nodes list; errors from next or from a bad record propagate.
std::string ScanNodes(const std::function<std::uint8_t()> &next) {
  std::string bytes;
  TNodeReader in([&]() -> std::uint8_t {
    const std::uint8_t byte = next();
    bytes += static_cast<char>(byte);
    return byte;
  });
  ReadChildren(in, TForm::Nodes, nullptr, nullptr, 1);
  return bytes;
}

} // namespace run
