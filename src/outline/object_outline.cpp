/*
 * Declares TObjectOutline's properties and builds its nodes from configuration values or from an
 * outline file. FileSourcer's callback runs LoadFromFile, which clears the tree and reads a ".dfm"
 * file in binary object form, or an ".otx" file as object text, into the outline itself. While
 * that read runs, FLoadingFile stops nested loads and makes AfterLoad do nothing. CreateNode and
 * DisplayText decide how a node's text becomes a node and how a node is shown.
 */
#include "outline/object_outline.h"

#include "base/config_io.h"
#include "base/file_utils.h"
#include "base/format.h"
#include "base/properties.h"
#include "base/text.h"
#include "outline/node_forms.h"

namespace run {

namespace {

const TEnumInfo &OutlineStyleEnum() {
  static const TEnumInfo info{{"os_MouseMoveSensitive", "os_ExpandOnClick", "os_LongNodeHint"}};
  return info;
}

const TEnumInfo &OutlineOptionEnum() {
  static const TEnumInfo info{{"ooDrawTreeRoot", "ooDrawFocusRect", "ooStretchBitmaps"}};
  return info;
}

// The bytes of a binary property value; nil leaves the outline as it is.
const std::string *BinaryBytes(const TValueNode &value) {
  if (value.Type == TValueType::vaNil) return nullptr;
  // Any other type throws; the returned pointer stays valid only while value lives.
  if (value.Type != TValueType::vaBinary) throw Exception("Invalid property value");
  return &value.Str;
}

} // namespace

const TClassInfo &TObjectOutline::StaticClass() {
  // BinNodes and Nodes are only read: their writer NoNodes always returns false, as WriteData does
  // when there is nothing to store.
  static const TClassInfo info = DeclareClass<TObjectOutline, TNewCustomOutline>(
      "TObjectOutline",
      {
          ObjectProperty("FileSourcer", &TObjectOutline::FileSourcer),
          Property("FileName", &TObjectOutline::FileName, &TObjectOutline::SetFileName),
          Property("AutoIncrementCount", &TObjectOutline::AutoIncrementCount),
          Property("OutlineStyles", &TObjectOutline::OutlineStyles, OutlineStyleEnum(), 0),
          Property("Options", &TObjectOutline::Options, OutlineOptionEnum(), ooDrawTreeRoot | ooDrawFocusRect),
          Property("DefaultRowHeight", &TObjectOutline::GetDefaultRowHeight, &TObjectOutline::SetDefaultRowHeight)
              .WithDefault(24),
          Property("DefaultColWidth", &TObjectOutline::GetDefaultColWidth, &TObjectOutline::PutDefaultColWidth)
              .WithDefault(64),
          Property("ColCount", &TObjectOutline::GetColCount, &TObjectOutline::PutColCount).WithDefault(1),
          Property("FixedRows", &TObjectOutline::GetFixedRows, &TObjectOutline::PutFixedRows),
          Property("FixedCols", &TObjectOutline::GetFixedCols, &TObjectOutline::PutFixedCols),
          Property("DefaultDrawing", &TObjectOutline::GetDefaultDrawing, &TObjectOutline::SetDefaultDrawing),
          Property("ShowHint", &TObjectOutline::GetShowHint, &TObjectOutline::SetShowHint),
          Property("Hint", &TObjectOutline::GetHint, &TObjectOutline::SetHint),
          CustomProperty("Data", &TObjectOutline::ReadData, &TObjectOutline::WriteData),
          CustomProperty("BinNodes", &TObjectOutline::ReadBinNodesProp, &TObjectOutline::NoNodes),
          CustomProperty("Nodes", &TObjectOutline::ReadNodesProp, &TObjectOutline::NoNodes),
      });
  return info;
}

TObjectOutline::TObjectOutline(TComponent *owner)
    : TNewCustomOutline(owner),
      FileSourcer(this, [this](TStream *stream, const std::string &name) { LoadFromFile(stream, name); }) {
  // The tree's root is made by the general outline's constructor, before this
  // class's CreateRoot is in place: make it a TMyNode root now.
  Clear();
  // With an owner, Options starts at 0; without one it keeps ooDrawTreeRoot | ooDrawFocusRect.
  if (owner) Options = 0;
}

TOutlineNode *TObjectOutline::CreateRoot() {
  auto *root = new TMyNode(this);
  SetRootExpanded(root);
  return root;
}

void TObjectOutline::ReadBinNodesProp(TObjectOutline &outline, const TValueNode &value) {
  if (const std::string *bytes = BinaryBytes(value)) ReadBinNodes(outline, *bytes);
}

void TObjectOutline::ReadNodesProp(TObjectOutline &outline, const TValueNode &value) {
  if (const std::string *bytes = BinaryBytes(value)) ReadNodes(outline, *bytes);
}

void TObjectOutline::ReadData(TObjectOutline &outline, const TValueNode &value) {
  // Only the first byte counts: "\x05" gives mask 5, and an empty value gives 0.
  if (const std::string *bytes = BinaryBytes(value))
    outline.PictureMask = bytes->empty() ? 0 : static_cast<std::uint8_t>((*bytes)[0]);
}

bool TObjectOutline::WriteData(const TObjectOutline &outline, TValueNode &value) {
  if (outline.PictureMask == 0) return false;
  value.Type = TValueType::vaBinary;
  value.Str = std::string(1, static_cast<char>(outline.PictureMask));
  return true;
}

std::uint8_t TObjectOutline::GetFileType(const std::string &name) {
  if (name.empty()) throw Exception("TObjectOutline.GetFileType: aFileName='");
  // The extension starts at the last dot only if no backslash or colon follows it, so
  // "C:\a.b\list" has no extension and is refused.
  const std::size_t dot = name.find_last_of(".\\:");
  // The dot and up to three characters are kept, so "x.otxt" still gives type 11.
  const std::string ext = dot == std::string::npos || name[dot] != '.' ? std::string() : name.substr(dot, 4);
  if (SameText(ext, ".dfm")) return 10;
  if (SameText(ext, ".otx")) return 11;
  if (SameText(ext, ".oty")) return 12;
  throw Exception("TObjectOutline.GetFileType: Unknown File Type - " + name);
}

void TObjectOutline::LoadFromFile(TStream *stream, const std::string &name) {
  // A nested call returns without clearing; TEnd resets the flag on every exit, exceptions
  // included.
  if (FLoadingFile) return;
  FLoadingFile = true;
  struct TEnd {
    bool &Flag;
    ~TEnd() { Flag = false; }
  } end{FLoadingFile};
  // Clearing comes before the stream test; the stream's content is not read here, and the text
  // comes from name through FileToString.
  Clear();
  if (!stream) return;
  // The name is set back only when reading ends without an exception.
  const std::string kept = Name();
  const std::uint8_t type = GetFileType(name);
  // ".oty" (12) passes GetFileType but is refused here.
  if (type != 10 && type != 11) throw Exception(Format("TObjectOutline.LoadFromFile: Wrong File Type (\"%s\")", name));
  const TOutlineUpdate update(*this);
  TMemoryStream text(FileToString(name));
  if (type == 10) {
    ReadBinaryObjectInto(text, this);
  } else {
    ReadObject(text, this);
  }
  SetName(kept);
}

void TObjectOutline::AfterLoad() {
  // Skipped while LoadFromFile reads; otherwise the sourcer is told before the base class.
  if (FLoadingFile) return;
  FileSourcer.OwnerAfterLoad();
  TNewCustomOutline::AfterLoad();
}

TOutlineNode *TObjectOutline::CreateNode(const std::string &text) {
  if (!text.empty()) {
    try {
      // A parse that throws, or a component that is not an outline node, falls through to a plain
      // TMyNode with the text; unique_ptr destroys the stray component.
      const std::string objectText = "object " + text + " end";
      std::unique_ptr<TComponent> object(PCharToObject(objectText.c_str()));
      if (auto *node = dynamic_cast<TOutlineNode *>(object.get())) {
        object.release();
        Bind(node);
        // Tag rises before use: with Tag 0, the first parsed node gets 1.
        node->Tag = ++Tag;
        return node;
      }
    } catch (const std::exception &) {
      // Not a node object: the text is the node's text.
    }
  }
  auto *node = new TMyNode(this);
  if (!text.empty()) node->Text = text;
  return node;
}

std::string TObjectOutline::DisplayText(TOutlineNode &node) {
  // Other node classes show their Text field.
  if (auto *my = dynamic_cast<TMyNode *>(&node)) return my->GetText();
  return node.Text;
}

} // namespace run
