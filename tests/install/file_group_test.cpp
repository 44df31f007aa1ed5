/*
 * Tests for TFileGroup, a single framed or plain file on the medium that holds several member
 * items; members are added with Member, written and reloaded by BuildAndLoad, and installed
 * through PrepareInstall followed by RunInstall. They check that the group is stored framed while
 * its members land plain with their dates, that one stale member rewrites all of them, that member
 * flags choose each member's form on the disk, and that a damaged, missing or unsafe group file
 * gives a message naming it. Any change to members or Group->Flags must be followed by
 * BuildAndLoad before the install sees it.
 */
#include "install/file_group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "base/exception.h"
#include "base/file_utils.h"
#include "compress/packed_stream.h"
#include "install/datum_value.h"
#include "install_fixture.h"
#include "message_of.h"
#include "shown_messages.h"

namespace run {
namespace {

using testing::MessageOf;
using testing::Packed;

using FileGroup = testing::BuilderTest;

// The group layer names its file with "/" for separators.
std::string Slashed(std::string path) {
  // Expected messages spell the group path as the group layer reports it, so backslashes in Medium
  // paths are turned into slashes.
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

TEST_F(FileGroup, StoredFramedAndInstalledPlain) {
  for (const char *name : {"a.txt", "b.txt", "c.txt"})
    Member(std::string("Data\\") + name, std::string(600, *name));
  BuildAndLoad();
  // No "Data =" in the configuration means member contents exist only in the group file.
  EXPECT_EQ(Config.find("Data ="), std::string::npos) << "the configuration carries no member data";
  TFileStream group(Medium + "Data\\lessons.grp", platform::fmOpenRead);
  EXPECT_TRUE(IsPacked(group));
  EXPECT_EQ(Group->DestSize, GetFileSizeByName(Medium + "Data\\lessons.grp"));
  // With every member missing, the total PrepareInstall returns is the group's whole size on the
  // medium.
  EXPECT_EQ(Manager->PrepareInstall(&Window), Group->DestSize);
  Manager->RunInstall(&Window);
  for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
    EXPECT_EQ(FileToString(Shared + "Data\\" + name), std::string(600, *name));
    EXPECT_EQ(GetFileAge(Shared + "Data\\" + name), Packed(2020, 1, 1));
  }
}

TEST_F(FileGroup, OneOutOfDateMemberRewritesEveryMember) {
  Member("a.txt", "aaa");
  Member("b.txt", "bbb");
  BuildAndLoad();
  Install();
  StringToFile("changed by the user", Shared + "a.txt");
  // The user's change keeps the member's date, so it counts as up to date and the group is not
  // needed.
  SetFileAge(Shared + "a.txt", Packed(2020, 1, 1));
  BuildAndLoad();
  EXPECT_EQ(Manager->PrepareInstall(&Window), 0) << "all members up to date: the group is not opened";
  // Making b.txt older makes the group needed, and the install rewrites a.txt as well, undoing the
  // user's change.
  SetFileAge(Shared + "b.txt", Packed(2019, 1, 1));
  BuildAndLoad();
  Install();
  EXPECT_EQ(FileToString(Shared + "a.txt"), "aaa");
}

TEST_F(FileGroup, MemberFlagsDecideTheFormOnTheDisk) {
  const std::string big(5000, 'z');
  const TFileFlags compress = 1u << fg_GroupItemCompress;
  Member("kept.dat", big, compress);
  Member("unpacked.dat", big, compress | (1u << fg_GroupItemDeompressToUserDisk));
  Member("small.dat", std::string(900, 's'), 1u << fg_GroupItemCompressToUserDisk);
  Member("packed.dat", big, 1u << fg_GroupItemCompressToUserDisk);
  BuildAndLoad();
  Install();
  auto framed = [&](const std::string &name) {
    TFileStream file(Shared + name, platform::fmOpenRead);
    return IsPacked(file);
  };
  // fg_GroupItemCompress alone keeps a member framed on the disk, and adding
  // fg_GroupItemDeompressToUserDisk writes it plain. With fg_GroupItemCompressToUserDisk, the
  // 5000-byte member is framed while the 900-byte one reads back as its plain text.
  EXPECT_TRUE(framed("kept.dat"));
  EXPECT_FALSE(framed("unpacked.dat"));
  EXPECT_EQ(FileToString(Shared + "unpacked.dat"), big);
  EXPECT_EQ(FileToString(Shared + "small.dat"), std::string(900, 's'));
  EXPECT_TRUE(framed("packed.dat"));
}

// Whatever is wrong with a group file, the user is told which file and what; the
// members written before the damage stay.
TEST_F(FileGroup, ADamagedGroupNamesItsFileAndKeepsWhatWasWritten) {
  const struct {
    const char *Case;
    bool Framed;
    std::function<std::string(const std::string &)> Damage;
    const char *Error;
    // Whether the first member gets written depends on where the damage falls: a cut near the end
    // or a later bad class name leaves it written, while garbage from the first byte does not.
    std::optional<bool> FirstWritten; // none: unpacked whole or streamed, either is sound
  } cases[] = {
      {"cut", false, [](const std::string &image) { return image.substr(0, image.size() - 1000); }, "Stream read error",
       true},
      {"garbage", false, [](const std::string &image) { return std::string(image.size(), 'x'); },
       "Invalid stream format", false},
      {"unknown class", false,
       [](const std::string &image) {
         std::string damaged = image;
         // Renames the last TDatumValue in the image, so an earlier member is read before the
         // unknown class is met.
         damaged.replace(damaged.rfind("TDatumValue"), 11, "TDatumVaxue");
         return damaged;
       },
       "Class TDatumVaxue not found", true},
      {"framed and cut", true, [](const std::string &image) { return image.substr(0, image.size() / 2); },
       "PKWareError \"ABORT\"", std::nullopt},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Case);
    // Plain cases set fg_GroupNotCompress so the image is a bare stream; the framed case clears
    // every flag.
    Group->Flags = c.Framed ? 0 : 1u << fg_GroupNotCompress;
    // Removes the members of the previous case so that each case builds exactly two.
    while (Group->ComponentCount() > 0)
      delete Group->Components(0);
    Member("first.txt", "first");
    Member("second.txt", std::string(3000, '2'));
    BuildAndLoad();
    StringToFile(c.Damage(FileToString(Medium + "Data\\lessons.grp")), Medium + "Data\\lessons.grp");
    // Empties the target folder so the existence checks see only what this case wrote.
    std::filesystem::remove_all(DriveC("windows/Oru"));
    Manager->PrepareInstall(&Window);
    const std::string message = MessageOf([&] { Manager->RunInstall(&Window); });
    // An rfind at position 0 is a prefix test: the message must begin with the group's name.
    EXPECT_EQ(message.rfind("Damaged group file \"" + Slashed(Medium + "Data\\lessons.grp") + "\": ", 0), 0u)
        << message;
    EXPECT_NE(message.find(c.Error), std::string::npos) << message;
    if (c.FirstWritten) {
      EXPECT_EQ(std::filesystem::exists(DriveC("windows/Oru/first.txt")), *c.FirstWritten);
    }
    EXPECT_FALSE(std::filesystem::exists(DriveC("windows/Oru/second.txt")));
  }
}

TEST_F(FileGroup, AMissingGroupFileIsTheFileLayersError) {
  Member("first.txt", "first");
  BuildAndLoad();
  std::filesystem::remove(DriveC("Medium/Data/lessons.grp"));
  Manager->PrepareInstall(&Window);
  // A missing group file gives the file layer's "Cannot open file" message, not the damaged-group
  // one.
  EXPECT_EQ(MessageOf([&] {
              Manager->RunInstall(&Window);
            }).rfind("Cannot open file " + Slashed(Medium + "Data\\lessons.grp"), 0),
            0u);
}

// A member whose name in the group file leaves its folder is refused with the
// message a single item gets, before anything of it is written.
TEST_F(FileGroup, AnUnsafeMemberPathGetsTheSingleItemsMessage) {
  // An unpacked group keeps the member name as literal text, so it can be found and replaced in
  // the image.
  Group->Flags = 1u << fg_GroupNotCompress;
  Member("first.txt", "first");
  Member("xx\\a.txt", "evil");
  BuildAndLoad();
  std::string image = FileToString(Medium + "Data\\lessons.grp");
  // The replacement has the same length, 8 characters, so the rest of the stream stays aligned.
  image.replace(image.find("xx\\a.txt"), 8, "..\\a.txt");
  StringToFile(image, Medium + "Data\\lessons.grp");
  Manager->PrepareInstall(&Window);
  testing::ExpectShown([&] { EXPECT_THROW(Manager->RunInstall(&Window), EAbort); },
                       {"TFileItem.GetItemPath: Unsafe path \"..\\a.txt\""});
  // Nothing appeared one level above Oru, where "..\a.txt" would lead.
  EXPECT_FALSE(std::filesystem::exists(DriveC("windows/a.txt")));
}

} // namespace
} // namespace run
