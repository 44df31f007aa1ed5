// The node classes of the object outline: TMyNode with its text, tag and font
// style, the jump and HTML nodes, and the node data interface through which the
// selector hands nodes to its owner.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "outline/node_bytes.h"
#include "outline/outline_node.h"

namespace run {

class TMyNode;

// Bits of a node's FontStyle.
enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;

// A node as the selector and its owner see it. GetText gives the text in the
// installation language; the node's own Text keeps the whole tagged text.
class INodeData {
public:
  virtual TMyNode *GetNode() = 0;
  virtual std::int32_t GetId() const = 0;
  virtual void SetId(std::int32_t id) = 0;
  virtual TPersistent *GetObj() const = 0;
  virtual void SetObj(TPersistent *object) = 0;
  virtual std::string GetText() const = 0;
  virtual void SetText(const std::string &text) = 0;
  virtual std::string GetData() const = 0;
  virtual void SetData(const std::string &data) = 0;

protected:
  ~INodeData() = default;
};

class TMyNode : public TOutlineNode, public INodeData {
  RUN_CLASS(TMyNode)
public:
  explicit TMyNode(TComponent *owner);

  TFontStyles FontStyle = 0;

  // Created by the configuration reader inside a stored outline: linked at once as
  // the last child of the outline's root or of the enclosing node.
  void SetParentItem(TComponent *parent) override;
  void Assign(const TPersistent &source) override;

  TMyNode *GetNode() override { return this; }
  std::int32_t GetId() const override { return -1; }
  void SetId(std::int32_t) override {}
  TPersistent *GetObj() const override { return nullptr; }
  void SetObj(TPersistent *) override {}
  std::string GetText() const override;
  void SetText(const std::string &text) override { Text = text; }
  std::string GetData() const override { return {}; }
  void SetData(const std::string &) override {}

  // The node's record in the stored forms: "BinNodes" (Bin) and "Nodes".
  virtual void BinWrite(TNodeWriter &out) const;
  virtual void BinRead(TNodeReader &in);
  virtual void Write(TNodeWriter &out) const;
  virtual void Read(TNodeReader &in);

private:
  const std::string &GetTextProp() const { return Text; }
  void SetTextProp(const std::string &text) { Text = text; }
};

class TJumpNode : public TMyNode {
  RUN_CLASS(TJumpNode)
public:
  using TMyNode::TMyNode;
  std::string CtxStr;

  void BinWrite(TNodeWriter &out) const override;
  void BinRead(TNodeReader &in) override;
  void Write(TNodeWriter &out) const override;
  void Read(TNodeReader &in) override;
};

class THTMLNode : public TMyNode {
  RUN_CLASS(THTMLNode)
public:
  using TMyNode::TMyNode;
  std::int32_t Id = 0;
  std::string Data;
  bool Disabled = false;
  std::unique_ptr<TPersistent> Obj;

  std::int32_t GetId() const override { return Id; }
  void SetId(std::int32_t id) override { Id = id; }
  TPersistent *GetObj() const override { return Obj.get(); }
  void SetObj(TPersistent *object) override { Obj.reset(object); }
  std::string GetData() const override { return Data; }
  void SetData(const std::string &data) override { Data = data; }
  // The class name of Obj; setting it creates an object of that registered class.
  std::string ObjClass() const;
  void SetObjClass(const std::string &name);

  void BinWrite(TNodeWriter &out) const override;
  void BinRead(TNodeReader &in) override;
  void Write(TNodeWriter &out) const override;
  void Read(TNodeReader &in) override;

private:
  std::string LangText() const { return GetText(); }
  void SetLangText(const std::string &text) { Text = text; }
};

} // namespace run
