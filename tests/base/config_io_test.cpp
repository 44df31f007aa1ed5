/*
 * Tests how component configurations are read from and written to text. A sample in the writer's
 * layout is read into the fixture classes, checked field by field, and written back byte for byte:
 * directly, through CopyObject and through the binary TPF0 form. Further tests cover error
 * messages, the order of notifications, letter case, ownership and position of children, inherited
 * blocks, the number of top-level blocks and the decimal separator. The ConfigIo fixture registers
 * the test classes and clears the event log before each test, and afterwards checks that no
 * TTestItem is left alive, so every test must free whatever it reads. ExtToFormat's mapping of
 * file extensions to format codes is tested last.
 */
#include "base/config_io.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "base/exception.h"
#include "message_of.h"
#include "model_fixture.h"

namespace run {
namespace {

using test::TTestFlat;
using test::TTestItem;
using test::TTestManager;

// The shape of a run configuration, in the writer's own layout.
const std::string Sample =
    "object Manager: TTestManager\r\n"
    "  Path = 'Data\\'\r\n"
    "  Version = 2\r\n"
    "  WideTitle = 'P'#345#237'ru'#269'ka '#20013\r\n"
    "  When = 45000.5d\r\n"
    "  Price = 12.5c\r\n"
    "  Scale = 0.25s\r\n"
    "  Viewers = <\r\n"
    "    item\r\n"
    "      Exe = 'Lessons\\Run.exe'\r\n"
    "      Descr = '\"CZ=Lekce\",\"EN=Lessons\"'\r\n"
    "    end\r\n"
    "    item\r\n"
    "      Exe = 'Notes.exe'\r\n"
    "    end>\r\n"
    "  RunData.InstallLang = 'EN'\r\n"
    "  RunData.Options = [to_First, to_Third]\r\n"
    "  Publishers.Strings = (\r\n"
    "    'ORU'\r\n"
    "    'It'#39's')\r\n"
    "  Sizes.SaveBinary = False\r\n"
    "  Sizes.StringList = (\r\n"
    "    '7'\r\n"
    "    '-3')\r\n"
    "  object File1: TTestItem\r\n"
    "    Size = 5000000000\r\n"
    "    Kind = tk_Group\r\n"
    "    Link = File2\r\n"
    "    object Inner: TTestItem\r\n"
    "      Ratio = 1.5\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object File2: TTestItem\r\n"
    "    Enabled = False\r\n"
    "  end\r\n"
    "end\r\n";

class ConfigIo : public ::testing::Test {
protected:
  void SetUp() override {
    test::RegisterTestClasses();
    test::Events().clear();
  }
  void TearDown() override { EXPECT_EQ(TTestItem::Live, 0) << "objects leaked or freed twice"; }

  // The unique_ptr owns the whole tree, so it is freed even when an expectation fails.
  static std::unique_ptr<TComponent> Read(const std::string& text) {
    return std::unique_ptr<TComponent>(StringToObject(text));
  }
  // Read's result is a temporary here, so a read that does not throw frees its object at once, and
  // the TearDown check still holds.
  static std::string ErrorOf(const std::string& text) {
    return testing::MessageOf([&] { Read(text); });
  }
};

TEST_F(ConfigIo, ReadsEveryKindOfProperty) {
  auto object = Read(Sample);
  auto& m = dynamic_cast<TTestManager&>(*object);
  EXPECT_EQ(m.Name(), "Manager");
  EXPECT_EQ(m.Path, "Data\\");
  EXPECT_EQ(m.Version, 2);
  EXPECT_EQ(m.WideTitle, u"P\u0159\u00EDru\u010Dka \u4E2D");  // quoted bytes are code page 1250
  EXPECT_DOUBLE_EQ(m.When, 45000.5);
  EXPECT_DOUBLE_EQ(m.Price, 12.5);
  EXPECT_DOUBLE_EQ(m.Scale, 0.25);
  ASSERT_EQ(m.Viewers.Count(), 2);
  EXPECT_EQ(static_cast<test::TTestViewer*>(m.Viewers.Items(0))->Descr, "\"CZ=Lekce\",\"EN=Lessons\"");
  // The collection's owner is set to the object it was read into.
  EXPECT_EQ(m.Viewers.GetOwner(), &m);
  EXPECT_EQ(m.RunData.InstallLang, "EN");
  // Options is a bit set: the bits numbered to_First and to_Third are set and no others.
  EXPECT_EQ(m.RunData.Options, (1u << test::to_First) | (1u << test::to_Third));
  EXPECT_EQ(m.Publishers.Lines, (std::vector<std::string>{"ORU", "It's"}));
  EXPECT_EQ(m.Sizes.Values(), (std::vector<std::int32_t>{7, -3}));
  ASSERT_EQ(m.ComponentCount(), 2);
  auto* file1 = dynamic_cast<TTestItem*>(m.Components(0));
  auto* file2 = dynamic_cast<TTestItem*>(m.Components(1));
  // 5000000000 does not fit in 32 bits, so Size must hold a 64-bit integer.
  EXPECT_EQ(file1->Size, 5000000000);
  EXPECT_EQ(file1->Kind, test::tk_Group);
  // Link names File2, which comes later in the text, so the reference is resolved only after both
  // blocks are read.
  EXPECT_EQ(file1->Link, file2);
  EXPECT_FALSE(file2->Enabled);
  ASSERT_EQ(file1->ComponentCount(), 1);  // owned by the item it was read inside
  EXPECT_DOUBLE_EQ(dynamic_cast<TTestItem*>(file1->Components(0))->Ratio, 1.5);
}

TEST_F(ConfigIo, WritesBackTheSameTextThroughTextAndBinaryForms) {
  auto object = Read(Sample);
  // The output matches Sample exactly, including the CRLF line ends, two-space indents and #nnn
  // escapes.
  EXPECT_EQ(ObjectToString(object.get()), Sample);

  std::unique_ptr<TComponent> copy(CopyObject(object.get()));
  EXPECT_EQ(ObjectToString(copy.get()), Sample);

  TMemoryStream binary;
  WriteBinaryObject(binary, *object);
  // The binary form starts with the four-byte TPF0 signature.
  EXPECT_EQ(binary.Bytes().substr(0, 4), "TPF0");
  // The stream is rewound after writing so that reading starts at the signature.
  binary.SetPosition(0);
  std::unique_ptr<TComponent> fromBinary(ReadBinaryObjectInto(binary));
  EXPECT_EQ(ObjectToString(fromBinary.get()), Sample);
}

TEST_F(ConfigIo, WritesOnlyValuesThatDifferFromTheirDefaults) {
  TTestManager m(nullptr);
  // With every value at its default and no name, only the header with the class remains.
  EXPECT_EQ(ObjectToString(&m), "object TTestManager\r\nend\r\n");
  m.Sizes.SaveBinary = true;
  m.Sizes.Add(1);
  m.Sizes.Add(2);
  m.Tag = 3;
  // With SaveBinary set, Sizes is written as hex bytes: a 32-bit count, 02000000 = 2, then
  // 01000000 = 1 and 02000000 = 2, each little-endian.
  EXPECT_EQ(ObjectToString(&m),
            "object TTestManager\r\n"
            "  Tag = 3\r\n"
            "  Sizes.BinList = {020000000100000002000000}\r\n"
            "end\r\n");
}

TEST_F(ConfigIo, NotifiesParentsAndAfterLoadInBlockOrder) {
  auto object = Read(Sample);
  // There is one parent event for each of the three nested blocks, in text order, and all of them
  // come before any loaded event.
  EXPECT_EQ(test::Events(), (std::vector<std::string>{
                                "parent Manager", "parent File1", "parent Manager",
                                // The top-level object first, then each block as it ended.
                                "loaded Manager", "loaded Inner", "loaded File1", "loaded File2"}));
}

TEST_F(ConfigIo, HeaderKeywordsAndClassNamesIgnoreCase) {
  // The second text also ends with blank lines and whitespace after END, which the reader must
  // accept.
  for (const char* text : {"object TTestFlat end", "OBJECT Flat1: ttestflat\nEND\n\n  \t"}) {
    auto object = Read(text);
    EXPECT_NE(dynamic_cast<TTestFlat*>(object.get()), nullptr) << text;
  }
}

// Properties are looked for in their declared order first: any other order, any
// letter case and repeats must give the same object.
TEST_F(ConfigIo, PropertiesReadInAnyOrderAndLetterCase) {
  // Each object is written back to text, so objects read from different inputs can be compared as
  // strings.
  const auto read = [](const std::string& properties) {
    return ObjectToString(Read("object M: TTestManager\n" + properties + "end").get());
  };
  const std::string declared = read(
      "Tag = 8\nPath = 'b'\nKind = tk_None\nVersion = 3\nScale = 0.5s\n"
      "Viewers = <item Exe = 'e' Descr = 'd' end>\nRunData.InstallLang = 'CZ'\nRunData.Options = [to_Third]\n");
  // Path and Tag each appear twice, and the later values ('b' and 8) must win to match the
  // declared-order read.
  EXPECT_EQ(read("scale = 0.5S\nRUNDATA.options = [to_Third]\nVersion = 3\nrundata.InstallLang = 'CZ'\nPath = 'a'\n"
                 "Tag = 7\nViewers = <item DESCR = 'd' exe = 'e' end>\nPath = 'b'\nKIND = tk_None\ntag = 8\n"),
            declared);
  // Makes sure the nested Descr was written, so the comparison above is not between two empty
  // results.
  EXPECT_NE(declared.find("Descr = 'd'"), std::string::npos) << declared;
}

// A property found for a path is kept per class: the same paths on objects of other
// classes, and again in another order, reach each object's own properties.
TEST_F(ConfigIo, SamePathsOnObjectsOfOtherClasses) {
  // Tag, Path and Version are read on four objects of three classes in different orders, so a
  // property found for one class must never be applied to another.
  auto root = Read("object M: TTestManager\n Tag = 1\n Path = 'm'\n Version = 4\n"
                   " object A: TTestItem\n  Path = 'a'\n  Tag = 2\n end\n"
                   " object F: TTestFlat\n  Tag = 3\n  Title = 'f'\n end\n"
                   " object N: TTestManager\n  Version = 5\n  Tag = 4\n end\n"
                   "end");
  auto& m = dynamic_cast<TTestManager&>(*root);
  ASSERT_EQ(m.ComponentCount(), 3);
  const auto& a = dynamic_cast<const TTestItem&>(*m.Components(0));
  const auto& f = dynamic_cast<const TTestFlat&>(*m.Components(1));
  const auto& n = dynamic_cast<const TTestManager&>(*m.Components(2));
  EXPECT_EQ(std::tuple(m.Tag, m.Path, m.Version), std::tuple(1, std::string("m"), 4));
  EXPECT_EQ(std::tuple(a.Tag, a.Path), std::tuple(2, std::string("a")));
  EXPECT_EQ(std::tuple(f.Tag, f.Title), std::tuple(3, std::string("f")));
  EXPECT_EQ(std::tuple(n.Tag, n.Version), std::tuple(4, 5));
}

TEST_F(ConfigIo, ChildrenGoToTheChildOwnerAndMoveToTheirPosition) {
  // Without an override, blocks nested at any depth are owned by the root.
  auto flat = Read("object Root: TTestFlat\n"
                   "  object A: TTestFlat object B: TTestFlat end end\n"
                   "  object C: TTestFlat [0] end\n"
                   "end");
  // B is nested in A but is still a direct component of Root, so Root has three components.
  ASSERT_EQ(flat->ComponentCount(), 3);
  // The [0] after C's header moves it to index 0, ahead of A and B, which were read before it.
  EXPECT_EQ(flat->Components(0)->Name(), "C");
  EXPECT_EQ(flat->Components(1)->Name(), "A");
  EXPECT_EQ(flat->Components(2)->Name(), "B");
}

TEST_F(ConfigIo, InheritedBlockFillsTheExistingChild) {
  TTestFlat root(nullptr);
  auto* child = new TTestFlat(&root);
  child->SetName("Child");
  const std::string text = "object R: TTestFlat inherited Child: TTestFlat Title = 'x' end end";
  TReadOnlyMemoryStream stream(text.data(), text.size());
  // The root that was passed in is filled and returned, not a new object; the inherited block
  // finds Child by name and fills it.
  EXPECT_EQ(ReadObject(stream, &root), &root);
  // Still one component, so the inherited block created no new child.
  EXPECT_EQ(root.ComponentCount(), 1);
  EXPECT_EQ(child->Title, "x");
  // The name in the block header renames the existing root.
  EXPECT_EQ(root.Name(), "R");
}

TEST_F(ConfigIo, BuildErrorsNameObjectAndPropertyAndFreeTheBlock) {
  const struct {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"object M: TTestManager Nothing = 1 end", "Error reading M.Nothing: Property does not exist"},
      {"object M: TTestManager Path = 'm' object F: TTestFlat Path = 'f' end end",
       "Error reading F.Path: Property does not exist"},
      {"object TTestManager Version = 'x' end", "Error reading TTestManager.Version: Invalid property value"},
      {"object M: TTestManager Version = 5000000000 end", "Error reading M.Version: Invalid property value"},
      {"object M: TTestManager Kind = tk_Other end", "Error reading M.Kind: Invalid property value"},
      {"object M: TTestManager RunData.Options = [to_Fourth] end", "Error reading M.RunData.Options: Invalid property value"},
      {"object M: TTestManager Path.Length = 1 end", "Error reading M.Path.Length: Invalid property path"},
      {"object M: TTestManager RunData.Nothing = 1 end", "Error reading M.RunData.Nothing: Property does not exist"},
      {"object M: TTestManager P\xD8\xCDru\xC8ka = 1 end", "Error reading M.P\xD8\xCDru\xC8ka: Property does not exist"},
      {"object M: TTestManager object A: TTestIt\xC9m end end", "Class TTestIt\xC9m not found"},
      {"object M: TTestManager Viewers = <item Size = 1 end> end", "Error reading M.Viewers: Property does not exist"},
      {"object M: TTestManager Publishers.Strings = (1) end", "Error reading M.Publishers.Strings: Invalid property value"},
      {"object M: TTestManager Sizes.BinList = {0100} end", "Error reading M.Sizes.BinList: Invalid property value"},
      {"object M: TUnknown end", "Class TUnknown not found"},
      {"object M: TTestManager object A: TTestItem Path = 'p' end object B: TNothing end end", "Class TNothing not found"},
      {"object M: TTestManager object A: TTestItem end object a: TTestItem end end", "A component named a already exists"},
      {"object M: TTestManager object A: TTestItem Link = Nowhere end end",
       "Error reading A.Link: Unresolved reference to \"Nowhere\""},
  };
  // Each message names the object as written in the text (or its class when it has no name) and
  // then the full property path; class lookups and name clashes carry no such prefix. An item
  // property unknown to the viewer is reported against the collection, M.Viewers. A Version of
  // 5000000000 overflows and counts as an invalid value. TearDown's Live check shows that each
  // failed read freed what it had built.
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.Text), c.Message) << c.Text;
}

TEST_F(ConfigIo, StringListEntriesTakeWideStringsAsStringPropertiesDo) {
  const struct {
    const char* Value;
    const char* Ansi;
  } cases[] = {
      {"'P'#345'\xEDru'#269'ka'", "P\xF8\xEDru\xE8ka"},  // all of it in code page 1250
      {"'x'#20013", "x?"},                              // a character the code page lacks
      {"#256", "?"},
      {"'plain'", "plain"},
  };
  // Each value is read both as a string property and as a string-list entry, and the two must give
  // the same code page 1250 text, with ? for any character the code page lacks.
  for (const auto& c : cases) {
    const std::string text = std::string("object M: TTestManager Path = ") + c.Value + " Publishers.Strings = ('first' " +
                             c.Value + ") end";
    auto object = Read(text);
    auto& m = dynamic_cast<TTestManager&>(*object);
    EXPECT_EQ(m.Path, c.Ansi) << c.Value;
    EXPECT_EQ(m.Publishers.Lines, (std::vector<std::string>{"first", c.Ansi})) << c.Value;
  }
}

TEST_F(ConfigIo, SyntaxErrorInAnyBlockBuildsNothing) {
  const std::string text =
      "object A: TTestItem end\n"
      "object B: TTestItem end\n"
      "object C: TTestItem Path = end\n"
      "object D: TTestItem end\n"
      "object E: TTestItem end\n";
  TReadOnlyMemoryStream stream(text.data(), text.size());
  TObjectList list;
  try {
    // The bad value is in block C, the third of five.
    StreamReadConfigEx(stream, &list);
    FAIL();
  } catch (const Exception& e) {
    // Only the start of the message is fixed; the stream position after it is not checked.
    EXPECT_EQ(e.Message.rfind("StreamReadConfigEx.ObjectTextToBinary: OK Object Num = 2, StreamPosition=", 0), 0u)
        << e.Message;
  }
  // Nothing is built, not even A and B, which came before the bad block.
  EXPECT_TRUE(list.empty());
}

TEST_F(ConfigIo, CountsOfTopLevelBlocks) {
  const std::string two = "object A: TTestItem end object B: TTestItem end";
  TReadOnlyMemoryStream stream(two.data(), two.size());
  TObjectList list;
  StreamReadConfigEx(stream, &list);
  ASSERT_EQ(list.size(), 2u);
  // StreamReadConfigEx gives ownership to the caller, so each object must be deleted here.
  for (TComponent* c : list) delete c;
  list.clear();

  // Read wants exactly one block; two blocks and whitespace alone give the same message.
  EXPECT_EQ(ErrorOf(two), "VMConfig.ReadObject: L.count<>1");
  EXPECT_EQ(ErrorOf("  \r\n "), "VMConfig.ReadObject: L.count<>1");
  try {
    delete PCharToObject(two.c_str());
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "PCharToObject: Not single component");
  }
  // With nullptr passed as the second argument, an empty text returns null and does not throw.
  EXPECT_EQ(StringToObject("", nullptr), nullptr);
  // A null text adds nothing to the list.
  PCharToObjects(nullptr, &list);
  EXPECT_TRUE(list.empty());
}

TEST_F(ConfigIo, DecimalPointIsADotWhileReadingAndRestoredAfter) {
  // A comma separator must not change how 1.5 is read, and the separator must be restored
  // afterwards, even when the read throws.
  DecimalSeparator = ',';
  auto object = Read("object X: TTestItem Ratio = 1.5 end");
  EXPECT_DOUBLE_EQ(dynamic_cast<TTestItem&>(*object).Ratio, 1.5);
  EXPECT_EQ(DecimalSeparator, ',');
  ErrorOf("object X: TTestItem Ratio = end");
  EXPECT_EQ(DecimalSeparator, ',');
  // The separator is global, so it is reset for the tests that follow.
  DecimalSeparator = '.';
}

TEST(ExtToFormat, MapsExtensionsWithoutRegardToCase) {
  const struct {
    const char* Name;
    int Code;
  } cases[] = {{"file", 0}, {"A.avi", 1}, {"b.WAV", 2}, {"c.Wa_", 8}, {"x.dfm", 10}, {"Lesson.OTX", 11}, {"p.qxd", 20},
               {".otx", 11}, {"C:\\dir.x\\file", 0}, {"D:\\a.b\\c.d\\Lesson.otx", 11}, {"C:x.y\\file", 0},
               {"C:file.avi", 1}};
  // Only a dot after the last path separator starts an extension. A dot in a directory name, or
  // one before the drive's backslash as in C:x.y\file, gives 0.
  for (const auto& c : cases) EXPECT_EQ(ExtToFormat(c.Name), c.Code) << c.Name;
  const struct {
    const char* Name;
    const char* Message;
  } unknown[] = {{"a.b.txt", "ExtToFormat: Unknown Format (\".txt\")"},
                 {"C:\\dir.avi\\file.", "ExtToFormat: Unknown Format (\".\")"}};
  // An unknown extension, even a bare dot, throws with the extension quoted in the message.
  for (const auto& u : unknown) EXPECT_EQ(testing::MessageOf([&] { ExtToFormat(u.Name); }), u.Message) << u.Name;
}

} // namespace
} // namespace run
