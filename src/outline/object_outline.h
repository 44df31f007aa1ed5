// The object outline: the general outline whose nodes are TMyNode objects, read
// from the configuration (nested node objects, "BinNodes", "Nodes") or from an
// outline file named by FileName (".dfm", ".otx").
#pragma once

#include <cstdint>
#include <string>

#include "datasrc/file_sourcer.h"
#include "outline/custom_outline.h"
#include "outline/my_node.h"

namespace run {

enum TOutlineStyle : std::uint8_t { os_MouseMoveSensitive = 1, os_ExpandOnClick = 2, os_LongNodeHint = 4 };
enum TOutlineOption : std::uint8_t { ooDrawTreeRoot = 1, ooDrawFocusRect = 2, ooStretchBitmaps = 4 };

class TObjectOutline : public TNewCustomOutline {
  RUN_CLASS(TObjectOutline)
public:
  explicit TObjectOutline(TComponent *owner);

  TFileSourcer FileSourcer;
  std::int32_t AutoIncrementCount = 0;
  std::uint8_t OutlineStyles = 0;
  std::uint8_t Options = ooDrawTreeRoot | ooDrawFocusRect;
  // Bit i: node picture i (plus, minus, open, closed, leaf) was replaced.
  std::uint8_t PictureMask = 0;

  const std::string &FileName() const { return FileSourcer.FileName(); }
  void SetFileName(const std::string &name) { FileSourcer.SetFileName(name); }

  // 10 for ".dfm", 11 for ".otx", 12 for ".oty" (the extension's first four
  // characters, case ignored). "TObjectOutline.GetFileType: aFileName='" for an
  // empty name, "TObjectOutline.GetFileType: Unknown File Type - <name>" otherwise.
  static std::uint8_t GetFileType(const std::string &name);
  // Replaces the nodes with the file's; without stream the outline stays empty.
  void LoadFromFile(TStream *stream, const std::string &name);

  // Without text a plain TMyNode; a text that reads as a node object gives that
  // node, tagged with the outline's increased Tag; any other text a TMyNode with it.
  TOutlineNode *CreateNode(const std::string &text) override;
  void AfterLoad() override;

protected:
  TOutlineNode *CreateRoot() override;
  std::string DisplayText(TOutlineNode &node) override;

private:
  // Grid settings as published properties.
  int GetDefaultRowHeight() const { return DefaultRowHeight; }
  void SetDefaultRowHeight(int value) { DefaultRowHeight = value; }
  int GetColCount() const { return ColCount(); }
  void PutColCount(int value) { SetColCount(value); }
  int GetFixedRows() const { return FixedRows(); }
  void PutFixedRows(int value) { SetFixedRows(value); }
  int GetFixedCols() const { return FixedCols(); }
  void PutFixedCols(int value) { SetFixedCols(value); }
  int GetDefaultColWidth() const { return DefaultColWidth(); }
  void PutDefaultColWidth(int value) { SetDefaultColWidth(value); }
  bool GetDefaultDrawing() const { return DefaultDrawing; }
  void SetDefaultDrawing(bool value) { DefaultDrawing = value; }
  bool GetShowHint() const { return ShowHint; }
  void SetShowHint(bool value) { ShowHint = value; }
  const std::string &GetHint() const { return Hint; }
  void SetHint(const std::string &value) { Hint = value; }

  static void ReadBinNodesProp(TObjectOutline &outline, const TValueNode &value);
  static void ReadNodesProp(TObjectOutline &outline, const TValueNode &value);
  static bool NoNodes(const TObjectOutline &, TValueNode &) { return false; }
  static void ReadData(TObjectOutline &outline, const TValueNode &value);
  static bool WriteData(const TObjectOutline &outline, TValueNode &value);

  bool FLoadingFile = false;
};

} // namespace run
