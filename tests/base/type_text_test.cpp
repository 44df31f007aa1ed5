/*
 * Tests type_text's conversions between enumeration or set values and their names, using a
 * three-name enumeration defined here. It also tests ListPropNames on the properties TScanDir
 * publishes. Failures are compared by their message through MessageOf. A call on a type of the
 * wrong kind fails with the bare function name.
 */
#include <gtest/gtest.h>

#include "base/exception.h"
#include "base/scan_dir.h"
#include "base/type_text.h"
#include "message_of.h"

namespace run {
namespace {

const TEnumInfo& Colours() {
  static const TEnumInfo info{{"clRed", "clGreen", "clBlue"}};
  return info;
}

// Only the kind and the name list are set; every other field keeps its default.
TPropInfo TypeOf(TPropKind kind, const TEnumInfo* names) {
  TPropInfo type;
  type.Kind = kind;
  type.Enum = names;
  return type;
}

using testing::MessageOf;

TEST(TypeText, Enumerations) {
  const TPropInfo colour = TypeOf(TPropKind::Enumeration, &Colours());
  const TPropInfo number = TypeOf(TPropKind::Integer, nullptr);
  EXPECT_EQ(EnumToString(colour, 1), "clGreen");
  // With a naming function, its text replaces the name, here even for 2, which is in range.
  EXPECT_EQ(EnumToString(colour, 2, [](int v) { return "colour " + std::to_string(v); }), "colour 2");
  EXPECT_EQ(EnumToString(TypeOf(TPropKind::Boolean, &BooleanEnum()), 1), "True");
  EXPECT_EQ(MessageOf([&] { EnumToString(colour, 3); }), "EnumToString: \"3\" is out of range");
  EXPECT_EQ(MessageOf([&] { EnumToString(colour, -1); }), "EnumToString: \"-1\" is out of range");
  EXPECT_EQ(MessageOf([&] { EnumToString(number, 0); }), "EnumToString");

  TStringList aliases;
  aliases.Add("red");
  aliases.Add("green");
  // Names match without regard to case.
  EXPECT_EQ(StringToEnum(colour, "CLBLUE"), 2);
  // An alias matches by its index, so "green" at index 1 gives 1, and the real names still match.
  EXPECT_EQ(StringToEnum(colour, "Green", &aliases), 1);
  EXPECT_EQ(StringToEnum(colour, "clBlue", &aliases), 2);
  EXPECT_EQ(MessageOf([&] { StringToEnum(colour, "clPink"); }), "StringToEnum: \"clPink\" is not in Enum");
  EXPECT_EQ(MessageOf([&] { StringToEnum(number, "x"); }), "StringToEnum");
}

TEST(TypeText, SetsAndNameLists) {
  const TPropInfo colours = TypeOf(TPropKind::Set, &Colours());
  // Bit i stands for name i, so 0b101 sets bits 0 and 2: clRed and clBlue.
  EXPECT_EQ(SetToString(colours, 0b101), "clRed,clBlue");
  EXPECT_EQ(SetToString(colours, 0), "");
  // Bit 31 has no name; with a naming function, every set bit, 0 and 31 alike, is named by it.
  EXPECT_EQ(SetToString(colours, 0x80000001u, [](int v) { return std::to_string(v); }), "0,31");
  EXPECT_EQ(MessageOf([&] { SetToString(TypeOf(TPropKind::Enumeration, &Colours()), 1); }), "SetToString");
  TStringList list;
  list.Add("old");
  // The names replace the list's contents, so "old" is gone.
  EnumToStrings(colours, list);
  EXPECT_EQ(list.Lines, Colours().Names);
  EXPECT_EQ(MessageOf([&] { EnumToStrings(TypeOf(TPropKind::String, nullptr), list); }), "EnumToStrings");

  TScanDir scanner(nullptr);
  // Names are listed in the order the class publishes them, only for the given kinds, and each
  // call replaces the list.
  ListPropNames(scanner, {TPropKind::Boolean}, list);
  EXPECT_EQ(list.Lines, (std::vector<std::string>{"IncludeSubdirs", "DirToResult", "FileToResult"}));
  ListPropNames(scanner, {TPropKind::String, TPropKind::Object}, list);
  EXPECT_EQ(list.Lines, (std::vector<std::string>{"BasicPath", "Extensions", "FileList"}));
}

} // namespace
} // namespace run
