/*
 * Tests TFileSourcer, which passes a file's contents as a stream to a load handler when its file
 * name changes, and calls the handler with no stream to clear. The fixture writes two small files
 * on drive C and records each handler call in Loads. It also captures what the error display
 * writes to standard error. The tests cover names that differ only in case and the styles that
 * decide what a missing file does. They also check that loading waits while the owner is being
 * read, and that style and name cannot change while a load runs.
 */
#include "base/exception.h"
#include "datasrc/file_sourcer.h"
#include "platform/temp_prefix.h"
#include "shown_messages.h"

namespace run {
namespace {

class FileSourcer : public run::testing::TempPrefix {
protected:
  void SetUp() override {
    TempPrefix::SetUp();
    WriteHost(DriveC("a.txt"), "first");
    WriteHost(DriveC("b.txt"), "second");
  }

  // Each load as "name:contents", or "clear" for a call without stream.
  TFileSourcer::TLoadHandler Recorder() {
    // The whole stream is read in one call sized by Size, so each entry holds the full file text.
    return [this](TStream* stream, const std::string& name) {
      if (!stream) {
        EXPECT_EQ(name, "");
        Loads.push_back("clear");
        return;
      }
      std::string bytes(static_cast<std::size_t>(stream->Size()), '\0');
      stream->ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
      Loads.push_back(name + ":" + bytes);
    };
  }

  // Sets the name and gives what the standard error display showed.
  std::string SetName(TFileSourcer& sourcer, const std::string& name) {
    ::testing::internal::CaptureStderr();
    sourcer.SetFileName(name);
    return ::testing::internal::GetCapturedStderr();
  }

  TComponent Owner{nullptr};
  std::vector<std::string> Loads;
};

// ORs the bit FileSrcStyle gives each style into one set; constexpr so it can build expected
// values.
constexpr TFileSrcStyles Styles(std::initializer_list<TFileSrcStyle> styles) {
  TFileSrcStyles set = 0;
  for (const TFileSrcStyle style : styles) set |= FileSrcStyle(style);
  return set;
}

TEST_F(FileSourcer, LoadsWhenTheNameChanges) {
  TFileSourcer sourcer(&Owner, Recorder());
  // With fss_LoadFromFile each new name loads, and a good load shows nothing on standard error.
  sourcer.SetRuntimeStyle(Styles({fss_LoadFromFile}));
  EXPECT_EQ(SetName(sourcer, OnDisk("C:\\A.TXT")), "");
  // c:\a.txt differs from C:\A.TXT only in case, so no load follows; the empty name then calls the
  // handler without a stream and clears FileName.
  SetName(sourcer, OnDisk("c:\\a.txt")); // the same name: nothing happens
  SetName(sourcer, OnDisk("C:\\b.txt"));
  SetName(sourcer, "");
  EXPECT_EQ(Loads, (std::vector<std::string>{OnDisk("C:\\A.TXT:first"), OnDisk("C:\\b.txt:second"), "clear"}));
  EXPECT_EQ(sourcer.FileName(), "");
}

TEST_F(FileSourcer, MissingFiles) {
  TFileSourcer blank(&Owner, Recorder());
  // With fss_ErrBlankFileName a missing file blanks the name and nothing is written to standard
  // error.
  blank.SetRuntimeStyle(Styles({fss_LoadFromFile, fss_ErrBlankFileName}));
  SetName(blank, OnDisk("C:\\a.txt"));
  EXPECT_EQ(SetName(blank, OnDisk("C:\\none.txt")), "");
  EXPECT_EQ(blank.FileName(), "");

  TFileSourcer show(&Owner, Recorder());
  // With fss_ErrShowException and fss_ErrClearData the missing file is shown as an error, the old
  // name stays, and the data is cleared by one handler call without a stream.
  show.SetRuntimeStyle(Styles({fss_LoadFromFile, fss_ErrShowException, fss_ErrClearData}));
  SetName(show, OnDisk("C:\\a.txt"));
  Loads.clear();
  const std::string missing = OnDisk("TFileSourcer.AdjustFile: File does not exist - C:\\none.txt.");
  testing::ExpectShown([&] { show.SetFileName(OnDisk("C:\\none.txt")); }, {missing.c_str()});
  EXPECT_EQ(show.FileName(), OnDisk("C:\\a.txt"));
  EXPECT_EQ(Loads, std::vector<std::string>{"clear"});
}

TEST_F(FileSourcer, OwnerReadingAndSaving) {
  TFileSourcer sourcer(&Owner, Recorder());
  sourcer.SetRuntimeStyle(Styles({fss_LoadFromFile, fss_ClearBeforeSave}));
  // While the owner is loading the name is only stored; OwnerAfterLoad then loads it, and
  // OwnerBeforeSave clears it because fss_ClearBeforeSave is set.
  Owner.SetLoading(true);
  SetName(sourcer, OnDisk("C:\\a.txt"));
  EXPECT_TRUE(Loads.empty());  // stored as given while the owner is read
  Owner.SetLoading(false);
  sourcer.OwnerAfterLoad();
  sourcer.OwnerBeforeSave();
  EXPECT_EQ(Loads, (std::vector<std::string>{OnDisk("C:\\a.txt:first"), "clear"}));

  // Without fss_LoadFromFile, OwnerAfterLoad neither loads nor changes the name.
  TFileSourcer plain(&Owner, Recorder());  // no fss_LoadFromFile
  SetName(plain, OnDisk("C:\\b.txt"));
  plain.OwnerAfterLoad();
  EXPECT_EQ(plain.FileName(), OnDisk("C:\\b.txt"));
  EXPECT_EQ(Loads.size(), 2u);
}

TEST_F(FileSourcer, StylesAreFixedWhileLoadingAndErrorsAreShown) {
  TFileSourcer* self = nullptr;
  // The handler tries to change the style and the name during the load and then throws; both
  // changes are ignored, the error text is shown with a period added, and Loading is false
  // afterwards.
  TFileSourcer sourcer(&Owner, [&](TStream* stream, const std::string&) {
    EXPECT_TRUE(self->Loading());
    self->SetRuntimeStyle(0);
    self->SetFileName(OnDisk("C:\\b.txt")); // ignored while loading
    if (stream) throw Exception("broken data");
  });
  self = &sourcer;
  sourcer.SetRuntimeStyle(Styles({fss_LoadFromFile}));
  testing::ExpectShown([&] { sourcer.SetFileName(OnDisk("C:\\a.txt")); }, {"broken data."});
  EXPECT_EQ(sourcer.RuntimeStyle(), Styles({fss_LoadFromFile}));
  EXPECT_FALSE(sourcer.Loading());
  EXPECT_EQ(sourcer.FileName(), OnDisk("C:\\a.txt"));
  // Both the default DesignStyle and the property default the class declares are fss_LoadFromFile
  // with fss_ErrShowException.
  EXPECT_EQ(sourcer.DesignStyle(), Styles({fss_LoadFromFile, fss_ErrShowException}));
  EXPECT_EQ(TFileSourcer::StaticClass().FindProperty("DesignStyle")->Default, Styles({fss_LoadFromFile, fss_ErrShowException}));
}

} // namespace
} // namespace run
