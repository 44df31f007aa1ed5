// The stored forms of outline nodes: nested node objects, "BinNodes", "Nodes",
// the line form and the outline files.
#include <gtest/gtest.h>

#include "base/config_io.h"
#include "base/file_utils.h"
#include "message_of.h"
#include "outline/node_bytes.h"
#include "outline/node_forms.h"
#include "outline/outline_fixture.h"
#include "outline/register_outline.h"
#include "platform/temp_prefix.h"

namespace run {
namespace {

using testing::AddNode;
using testing::DumpOutline;
using testing::MessageOf;

// Writes two uppercase hex digits per byte, high half first, so byte 0xA5 gives "A5"; the result
// fills the braces of the BinNodes property.
std::string Hex(const std::string &bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (const unsigned char c : bytes)
    text += {digits[c >> 4], digits[c & 15]};
  return text;
}

// The binary object form of an outline named O whose only property is Nodes.
std::string DfmWithNodes(const std::string &nodes) {
  // Each name is preceded by its length byte: 0x0E for the 14 letters of TObjectOutline, 0x01 for
  // O and 0x05 for Nodes; nodes follows with nothing put before it.
  std::string record = "TPF0";
  record += '\x0E' + std::string("TObjectOutline") + '\x01' + "O";
  record += '\x05' + std::string("Nodes") + nodes;
  // Two zero bytes close the object's property list and then the object.
  return record + std::string(2, '\0');
}

class NodeFiles : public testing::TempPrefix {
protected:
  void SetUp() override {
    TempPrefix::SetUp();
    RegisterOutlineClasses();
    // The sample mixes all three node classes on two levels; the tag -70000 does not fit in 16
    // bits, and the last root node has 200 characters.
    TMyNode *group = AddNode(Sample, Sample.RootNode(), "Group");
    group->FontStyle = fsBold | fsUnderline;
    group->Tag = -70000;
    AddNode<TJumpNode>(Sample, group, "Jump")->CtxStr = "ctx";
    auto *html = AddNode<THTMLNode>(Sample, group, "Page");
    html->Id = 300;
    html->Disabled = true;
    html->Data = "<b>";
    AddNode(Sample, Sample.RootNode(), std::string(200, 'x'));
  }
  TObjectOutline Sample{nullptr};
};

TEST_F(NodeFiles, EveryFormReadsToTheSameTree) {
  const std::string expected = DumpOutline(Sample);
  const std::unique_ptr<TComponent> nested(StringToObject(ObjectToString(&Sample)));
  EXPECT_EQ(DumpOutline(dynamic_cast<TObjectOutline &>(*nested)), expected);

  // BinNodes is given as hex inside braces, the text form of binary property data.
  const std::string binText = "object O: TObjectOutline\n  BinNodes = {" + Hex(WriteBinNodes(Sample)) + "}\nend\n";
  const std::unique_ptr<TComponent> bin(StringToObject(binText));
  EXPECT_EQ(DumpOutline(dynamic_cast<TObjectOutline &>(*bin)), expected);

  // "Nodes" in the binary object form, where its version bytes stand among typed values.
  StringToFile(DfmWithNodes(WriteNodes(Sample)), OnDisk("C:\\o.dfm"));
  TObjectOutline fromDfm(nullptr);
  fromDfm.SetName("Kept");
  TFileStream file(OnDisk("C:\\o.dfm"), platform::fmOpenRead);
  fromDfm.LoadFromFile(&file, OnDisk("C:\\o.dfm"));
  EXPECT_EQ(DumpOutline(fromDfm), expected);
  // Loading from the file keeps the name set before, though the file names the object O.
  EXPECT_EQ(fromDfm.Name(), "Kept");
}

TEST_F(NodeFiles, RecordsAreReadAsTheirVersionsGiveThem) {
  const std::string text300(300, 't');
  struct TCase {
    const char *Name;
    bool Bin;
    std::function<void(TNodeWriter &)> Record;
    std::string Expected; // the dump, or the error message
  };
  // entry frames one record. The binary form writes Int16 1, the class as a long string, the
  // record and Int16 0. The list form writes a list with the class as a short string, the record
  // and an empty list for children.
  const auto entry = [](bool bin, const std::string &cls, const std::function<void(TNodeWriter &)> &record) {
    TNodeWriter out;
    if (bin) {
      out.Int16(1);
      out.LongString(cls);
      record(out);
      out.Int16(0);
    } else {
      out.ListBegin();
      out.ShortStringValue(cls);
      record(out);
      out.ListBegin();
      out.ListEnd();
      out.ListEnd();
    }
    return out.Out;
  };
  // Each record's first byte is its version, and 4 is refused by both readers, each naming itself.
  // Binary version 1 holds text, an Int32 tag and a style byte. The list form's version 1 stops
  // after the tag and leaves style 0, and its version 3 has one more byte after the style than
  // version 2.
  const TCase cases[] = {
      {"B version 4", true, [](TNodeWriter &o) { o.Byte(4); }, "TMyNode.BinRead: Wrong ReadWrite Version - 4"},
      {"C version 4", false, [](TNodeWriter &o) { o.Byte(4); }, "TMyNode.Read: Wrong ReadWrite Version - 4"},
      {"B version 1 reads every field", true,
       [](TNodeWriter &o) {
         o.Byte(1);
         o.LongString("a");
         o.Int32(3);
         o.Byte(fsItalic);
       },
       "TMyNode 'a' tag 3 style 2\n"},
      {"C version 1: text and tag", false,
       [](TNodeWriter &o) {
         o.Byte(1);
         o.ShortStringValue("a");
         o.IntegerValue(-3);
       },
       "TMyNode 'a' tag -3 style 0\n"},
      {"C version 2: no reserved byte", false,
       [](TNodeWriter &o) {
         o.Byte(2);
         o.ShortStringValue("a");
         o.IntegerValue(70000);
         o.Byte(fsStrikeOut);
       },
       "TMyNode 'a' tag 70000 style 8\n"},
      {"B keeps 300 characters", true,
       [&](TNodeWriter &o) {
         o.Byte(3);
         o.LongString(text300);
         o.Int32(0);
         o.Byte(0);
       },
       "TMyNode '" + text300 + "' tag 0 style 0\n"},
      {"C cuts to 255", false,
       [&](TNodeWriter &o) {
         // The list form ends up with the first 255 of the 300 characters, while the binary form
         // keeps all 300.
         o.Byte(3);
         o.ShortStringValue(text300);
         o.IntegerValue(0);
         o.Byte(0);
         o.Byte(0);
       },
       "TMyNode '" + text300.substr(0, 255) + "' tag 0 style 0\n"},
      {"B cut short", true,
       [](TNodeWriter &o) {
         // After the version comes only an Int32 where text, tag and style are due, so reading
         // fails with a stream error.
         o.Byte(3);
         o.Int32(1000);
       },
       "Stream read error"},
      {"C wrong value type", false,
       [](TNodeWriter &o) {
         o.Byte(3);
         // Byte 8 stands where a typed string value is expected.
         o.Byte(8);
       },
       "Invalid property value"},
  };
  for (const TCase &c : cases) {
    TObjectOutline outline(nullptr);
    const std::string bytes = entry(c.Bin, "TMyNode", c.Record);
    // MessageOf gives "<no exception>" when the read succeeds, and then the dump is compared
    // instead of the message.
    const std::string error = MessageOf([&] { c.Bin ? ReadBinNodes(outline, bytes) : ReadNodes(outline, bytes); });
    EXPECT_EQ(error == "<no exception>" ? DumpOutline(outline) : error, c.Expected) << c.Name;
  }
  TObjectOutline outline(nullptr);
  EXPECT_EQ(MessageOf([&] { ReadBinNodes(outline, entry(true, "TNoSuchNode", [](TNodeWriter &) {})); }),
            "Class TNoSuchNode not found");
  // A registered class that is not a node is refused with a typecast error, not as a missing
  // class.
  EXPECT_EQ(MessageOf([&] { ReadBinNodes(outline, entry(true, "TObjectOutline", [](TNodeWriter &) {})); }),
            "Invalid class typecast");
  // Two zero bytes are the closing Int16 0 with no record before it: an empty list and zero items.
  ReadBinNodes(outline, std::string(2, '\0'));
  EXPECT_EQ(outline.ItemCount(), 0);
}

TEST_F(NodeFiles, TheLineFormPlacesNodesByTheirTabs) {
  struct TCase {
    const char *Text;
    std::string Expected;
  };
  // Each tab is one level, and a line may go down at most one level, so B three tabs under A
  // fails. Spaces indent too: the first line's indent is level 0, and a later line indented less
  // fails. A lone CR ends a line, and nothing after the \x1A byte is read.
  const TCase cases[] = {
      {"A\r\n\tB\r\n\t\tC\r\nD\r\n", "A(B(C)) D"},
      {"A\r\n\t\t\tB\r\n", "File load error"},
      {" A\r\n B\r\n  C", "A B(C)"},
      {" A\r\nB\r\n", "File load error"},
      {"A\rB\r\n\x1A\tC\r\n", "A B"},
      {"", ""},
  };
  for (const TCase &c : cases) {
    TObjectOutline outline(nullptr);
    const std::string error = MessageOf([&] { outline.LoadFromText(c.Text); });
    std::string shape;
    std::function<void(const TOutlineNode &)> put = [&](const TOutlineNode &node) {
      for (const TOutlineNode *child : node.Children()) {
        // Siblings are parted by a space, but none follows an opening parenthesis, which gives
        // shapes such as A(B(C)) D.
        shape += (shape.empty() || shape.back() == '(' ? "" : " ") + child->Text;
        if (child->HasItems()) {
          shape += "(";
          put(*child);
          shape += ")";
        }
      }
    };
    put(*outline.RootNode());
    EXPECT_EQ(error == "<no exception>" ? shape : error, c.Expected) << c.Text;
  }
  TObjectOutline outline(nullptr);
  EXPECT_EQ(MessageOf([&] { outline.LoadFromText(std::string(5000, 'x') + "\r\nshort\r\n"); }), "Line too long");
  // Saving, loading and saving again gives the same text, which begins with Group and then Jump
  // one tab in.
  outline.LoadFromText(Sample.SaveToText());
  EXPECT_EQ(outline.SaveToText(), Sample.SaveToText());
  EXPECT_EQ(outline.SaveToText().substr(0, 15), "Group\r\n\tJump\r\n\t");
}

TEST_F(NodeFiles, FileTypesAndOutlineFiles) {
  // The type comes from the extension in any letter case (dfm 10, otx 11, oty 12); an empty name
  // or any other extension raises an error.
  EXPECT_EQ(TObjectOutline::GetFileType(OnDisk("C:\\a.DFM")), 10);
  EXPECT_EQ(TObjectOutline::GetFileType("a.Otx"), 11);
  EXPECT_EQ(TObjectOutline::GetFileType("a.oty"), 12);
  EXPECT_EQ(MessageOf([] { TObjectOutline::GetFileType(""); }), "TObjectOutline.GetFileType: aFileName='");
  EXPECT_EQ(MessageOf([] { TObjectOutline::GetFileType(OnDisk("C:\\a.txt")); }),
            OnDisk("TObjectOutline.GetFileType: Unknown File Type - C:\\a.txt"));

  StringToFile(ObjectToString(&Sample), OnDisk("C:\\TREE.OTX"));
  TObjectOutline outline(nullptr);
  TFileStream file(OnDisk("C:\\TREE.OTX"), platform::fmOpenRead);
  outline.LoadFromFile(&file, OnDisk("C:\\TREE.OTX"));
  EXPECT_EQ(DumpOutline(outline), DumpOutline(Sample));

  // LoadFromFile refuses an oty name even though GetFileType knows it, and the refusal leaves the
  // outline empty.
  EXPECT_EQ(MessageOf([&] { outline.LoadFromFile(&file, OnDisk("C:\\tree.oty")); }),
            OnDisk("TObjectOutline.LoadFromFile: Wrong File Type (\"C:\\tree.oty\")"));
  EXPECT_EQ(outline.ItemCount(), 0);
  // The error comes from FileToString, so an otx file is read by its name, not from the stream
  // passed in.
  EXPECT_EQ(MessageOf([&] { outline.LoadFromFile(&file, OnDisk("C:\\missing.otx")); }),
            OnDisk("FileToString: Cannot read string from file \"C:\\missing.otx\""));
  StringToFile(ObjectToString(&Sample) + ObjectToString(&Sample), OnDisk("C:\\two.otx"));
  EXPECT_EQ(MessageOf([&] { outline.LoadFromFile(&file, OnDisk("C:\\two.otx")); }), "VMConfig.ReadObject: L.count<>1");
  // Without stream the outline is emptied.
  outline.LoadFromFile(nullptr, "");
  EXPECT_EQ(outline.ItemCount(), 0);
}

TEST_F(NodeFiles, FileNameLoadsThroughTheFileSourcerWhenItsStyleSaysSo) {
  StringToFile(ObjectToString(&Sample), OnDisk("C:\\tree.otx"));
  TObjectOutline outline(nullptr);
  outline.SetFileName(OnDisk("C:\\tree.otx"));
  EXPECT_EQ(outline.ItemCount(), 0);  // at run time the sourcer does nothing
  outline.FileSourcer.SetRuntimeStyle(FileSrcStyle(fss_LoadFromFile));
  // The name is cleared first so that the next call sets a different value and loads it.
  outline.SetFileName("");
  outline.SetFileName(OnDisk("C:\\tree.otx"));
  EXPECT_EQ(DumpOutline(outline), DumpOutline(Sample));
}

} // namespace
} // namespace run
