/*
 * Registers the stored properties of the three node classes and gives each two record forms, the
 * raw one through BinWrite and BinRead and the typed one through Write and Read. Each subclass
 * writes TMyNode's fields first and appends its own, so every reader must call the same chain in
 * the same order. A version byte heads each record, and a version newer than the one written here
 * is refused. THTMLNode owns an object made from a registered class name.
 */
#include "outline/my_node.h"

#include "base/class_registry.h"
#include "base/format.h"
#include "base/lang_string.h"
#include "base/properties.h"
#include "outline/custom_outline.h"

namespace run {

namespace {

const TEnumInfo &FontStyleEnum() {
  static const TEnumInfo info{{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
  return info;
}

// The record version this program writes; 1 lacks the font style, 2 the reserved byte.
constexpr std::uint8_t NodeRecordVersion = 3;

// Raises EReadError naming the operation only for versions above NodeRecordVersion; others are
// handed back for the caller to branch on, e.g. 1 makes Read skip the font style.
std::uint8_t CheckedVersion(std::uint8_t version, const char *operation) {
  if (version > NodeRecordVersion)
    throw EReadError(Format("TMyNode.%s: Wrong ReadWrite Version - %d", operation, version));
  return version;
}

} // namespace

const TClassInfo &TMyNode::StaticClass() {
  static const TClassInfo info =
      DeclareClass<TMyNode, TOutlineNode>("TMyNode", {
                                                         Property("Text", &TMyNode::GetTextProp, &TMyNode::SetTextProp),
                                                         Property("Tag", &TMyNode::Tag),
                                                         Property("FontStyle", &TMyNode::FontStyle, FontStyleEnum(), 0),
                                                     });
  return info;
}

// A new node starts with a single space as its text, not an empty string.
TMyNode::TMyNode(TComponent *owner) : TOutlineNode(owner) { Text.assign(1, ' '); }

// A parent that is neither an outline nor a TMyNode leaves the node unlinked. A parent node not
// yet in an outline gets the child through Link at the end of its children; otherwise the
// outline's AddChild links it.
void TMyNode::SetParentItem(TComponent *parent) {
  if (auto *outline = dynamic_cast<TNewCustomOutline *>(parent))
    outline->AddChild(outline->RootNode(), this);
  else if (auto *node = dynamic_cast<TMyNode *>(parent)) {
    if (node->Outline())
      node->Outline()->AddChild(node, this);
    else
      node->Link(node->ChildCount(), this);
  }
}

void TMyNode::Assign(const TPersistent &source) {
  TOutlineNode::Assign(source);
  // FontStyle is copied only from a TMyNode source; any other source gets only the base copy.
  if (const auto *node = dynamic_cast<const TMyNode *>(&source)) FontStyle = node->FontStyle;
}

std::string TMyNode::GetText() const {
  // Text starting with a double quote is resolved for the installation language by
  // LangStringLowEx; any other text, empty included, is returned as stored.
  if (Text.empty() || Text[0] != '"') return Text;
  return LangStringLowEx(Text, InstallationLanguage());
}

// Raw record: version byte, length-prefixed text, four-byte tag, style byte; subclasses append
// after the style.
void TMyNode::BinWrite(TNodeWriter &out) const {
  out.Byte(NodeRecordVersion);
  out.LongString(Text);
  out.Int32(Tag);
  out.Byte(FontStyle);
}

void TMyNode::BinRead(TNodeReader &in) {
  CheckedVersion(in.Byte(), "BinRead");
  Text = in.LongString();
  Tag = in.Int32();
  // Only the four style bits are kept, e.g. a stored 0x13 becomes 0x03, bold and italic.
  FontStyle = in.Byte() & 0x0F;
}

// Typed record: text cut to 255 bytes, tag in the shortest integer form, then style and reserved
// as raw bytes.
void TMyNode::Write(TNodeWriter &out) const {
  out.Byte(NodeRecordVersion);
  out.ShortStringValue(Text);
  out.IntegerValue(Tag);
  out.Byte(FontStyle);
  out.Byte(0); // reserved
}

// Versions below 2 end after the tag; 2 adds the style; 3 also has the reserved byte, which is
// read and dropped.
void TMyNode::Read(TNodeReader &in) {
  const std::uint8_t version = CheckedVersion(in.Byte(), "Read");
  Text = in.StringValue();
  Tag = in.IntegerValue();
  if (version >= 2) FontStyle = in.Byte() & 0x0F;
  if (version == 3) in.Byte(); // reserved
}

const TClassInfo &TJumpNode::StaticClass() {
  static const TClassInfo info =
      DeclareClass<TJumpNode, TMyNode>("TJumpNode", {Property("CtxStr", &TJumpNode::CtxStr)});
  return info;
}

// The context string follows TMyNode's raw record; BinRead takes it back in the same position.
void TJumpNode::BinWrite(TNodeWriter &out) const {
  TMyNode::BinWrite(out);
  out.LongString(CtxStr);
}
void TJumpNode::BinRead(TNodeReader &in) {
  TMyNode::BinRead(in);
  CtxStr = in.LongString();
}
// In the typed form the context string is cut to 255 bytes like the text.
void TJumpNode::Write(TNodeWriter &out) const {
  TMyNode::Write(out);
  out.ShortStringValue(CtxStr);
}
void TJumpNode::Read(TNodeReader &in) {
  TMyNode::Read(in);
  CtxStr = in.StringValue();
}

const TClassInfo &THTMLNode::StaticClass() {
  static const TClassInfo info = DeclareClass<THTMLNode, TMyNode>(
      "THTMLNode", {
                       Property("Id", &THTMLNode::Id),
                       Property("Text", &THTMLNode::LangText, &THTMLNode::SetLangText),
                       Property("Data", &THTMLNode::Data),
                       Property("ObjClass", &THTMLNode::ObjClass, &THTMLNode::SetObjClass),
                       Property("Disabled", &THTMLNode::Disabled),
                   });
  return info;
}

// Empty when the node owns no object.
std::string THTMLNode::ObjClass() const { return Obj ? Obj->ClassName() : std::string(); }

// An empty name drops the owned object. Otherwise the class must be registered, creatable and not
// a collection item; if not, an Exception is raised before reset, so the current object stays.
void THTMLNode::SetObjClass(const std::string &name) {
  if (name.empty()) {
    Obj.reset();
    return;
  }
  const TClassInfo *cls = FindClass(name);
  // Components are made without owner: the node owns the object.
  if (!cls || !cls->Create || cls->IsCollectionItem) throw Exception(Format("Class %s not found", name));
  Obj.reset(cls->Create(nullptr));
}

// The HTML fields follow TMyNode's record: id, Disabled as byte 1 or 0, then data with its length.
void THTMLNode::BinWrite(TNodeWriter &out) const {
  TMyNode::BinWrite(out);
  out.Int32(Id);
  out.Byte(Disabled ? 1 : 0);
  out.LongString(Data);
}
void THTMLNode::BinRead(TNodeReader &in) {
  TMyNode::BinRead(in);
  Id = in.Int32();
  // Any nonzero byte reads as true.
  Disabled = in.Byte() != 0;
  Data = in.LongString();
}
// The typed form stores Disabled as a Boolean value and cuts Data to 255 bytes.
void THTMLNode::Write(TNodeWriter &out) const {
  TMyNode::Write(out);
  out.IntegerValue(Id);
  out.BooleanValue(Disabled);
  out.ShortStringValue(Data);
}
void THTMLNode::Read(TNodeReader &in) {
  TMyNode::Read(in);
  Id = in.IntegerValue();
  Disabled = in.BooleanValue();
  Data = in.StringValue();
}

} // namespace run
