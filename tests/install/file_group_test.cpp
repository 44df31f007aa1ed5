#include "install/file_group.h"

#include <gtest/gtest.h>

#include "base/exception.h"
#include "base/file_utils.h"
#include "compress/packed_stream.h"
#include "install/datum_value.h"
#include "install_fixture.h"

namespace run {
namespace {

using testing::Packed;

using FileGroup = testing::BuilderTest;

TEST_F(FileGroup, StoredFramedAndInstalledPlain) {
  for (const char *name : {"a.txt", "b.txt", "c.txt"})
    Member(std::string("Data\\") + name, std::string(600, *name));
  BuildAndLoad();
  EXPECT_EQ(Config.find("Data ="), std::string::npos) << "the configuration carries no member data";
  TFileStream group(Medium + "Data\\lessons.grp", platform::fmOpenRead);
  EXPECT_TRUE(IsPacked(group));
  EXPECT_EQ(Group->DestSize, GetFileSizeByName(Medium + "Data\\lessons.grp"));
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
  SetFileAge(Shared + "a.txt", Packed(2020, 1, 1));
  BuildAndLoad();
  EXPECT_EQ(Manager->PrepareInstall(&Window), 0) << "all members up to date: the group is not opened";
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
  EXPECT_TRUE(framed("kept.dat"));
  EXPECT_FALSE(framed("unpacked.dat"));
  EXPECT_EQ(FileToString(Shared + "unpacked.dat"), big);
  EXPECT_EQ(FileToString(Shared + "small.dat"), std::string(900, 's'));
  EXPECT_TRUE(framed("packed.dat"));
}

TEST_F(FileGroup, ADamagedGroupAbortsSilentlyAndKeepsWhatWasWritten) {
  Group->Flags = 1u << fg_GroupNotCompress;
  Member("first.txt", "first");
  Member("second.txt", std::string(3000, '2'));
  BuildAndLoad();
  const std::string image = FileToString(Medium + "Data\\lessons.grp");
  StringToFile(image.substr(0, image.size() - 1000), Medium + "Data\\lessons.grp");
  Manager->PrepareInstall(&Window);
  EXPECT_THROW(Manager->RunInstall(&Window), EAbort);
  EXPECT_EQ(FileToString(Shared + "first.txt"), "first");
  EXPECT_FALSE(std::filesystem::exists(DriveC("windows/Oru/second.txt")));
}

} // namespace
} // namespace run
