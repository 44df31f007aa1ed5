/*
 * Declares the streamed properties of TBookCard, reads cards from object text or binary form,
 * saves them back, and exposes the card through reference-counted automation getters and setters.
 * FromFile opens the file and delegates to FromStream, which tries the text reader first and
 * rewinds for the binary reader when that fails. Each automation method runs its body through
 * Safely, which turns any exception into a result code, so no exception crosses the interface.
 */
#include "datasrc/book_card.h"

#include "base/config_io.h"
#include "base/file_utils.h"
#include "base/ole_error.h"
#include "base/properties.h"
#include "base/text.h"

namespace run {

const TClassInfo& TBookCard::StaticClass() {
  // The class information is built once, on the first call, and the same object is returned on
  // every later call.
  static const TClassInfo info = DeclareClass<TBookCard, TFormPar>("TBookCard", {
      Property("Viewer", &TBookCard::Viewer),
      Property("ViewerName", &TBookCard::ViewerName),
      Property("Language", &TBookCard::Language),
      Property("LastLanguages", &TBookCard::LastLanguages),
      Property("Pars", &TBookCard::Pars),
      Property("TitleName", &TBookCard::TitleName),
      Property("TitleDescr", &TBookCard::TitleDescr),
      Property("MediumId", &TBookCard::MediumId),
      Property("MediumPath", &TBookCard::MediumPath),
      ObjectProperty("Publishers", &TBookCard::Publishers),
      Property("Date", &TBookCard::Date),
      ObjectProperty("DataClass", &TBookCard::DataClass),
      ObjectProperty("DataSources", &TBookCard::DataSources),
      Property("FileName", &TBookCard::FileName),
  });
  return info;
}

// DataSources is constructed with the card as its owner.
TBookCard::TBookCard(TComponent* owner) : TFormPar(owner), DataSources(this) {}

TBookCard::~TBookCard() = default;

std::unique_ptr<TBookCard> TBookCard::FromStream(TStream& stream) {
  const std::int64_t start = stream.Position();
  auto card = std::make_unique<TBookCard>(nullptr);
  try {
    ReadObject(stream, card.get());
  } catch (const Exception&) {
    // A text that failed half-way may have filled part of the card: start afresh.
    card = std::make_unique<TBookCard>(nullptr);
    // Rewinding to start gives the binary reader the same bytes the text reader began with; if the
    // binary reader also raises, that exception leaves FromStream.
    stream.SetPosition(start);
    ReadBinaryObjectInto(stream, card.get());
  }
  // Set to 1 for the reference the returned pointer stands for; AddRef and Release count from this
  // value.
  card->FRefCount = 1;
  return card;
}

std::unique_ptr<TBookCard> TBookCard::FromFile(const std::string& path) {
  TFileStream stream(path, platform::fmOpenRead | platform::fmShareDenyWrite);
  // FileName is set only after a successful read; when reading fails, the exception passes through
  // here and no card is returned.
  std::unique_ptr<TBookCard> card = ReadingFile(path, [&] { return FromStream(stream); });
  card->FileName = path;
  return card;
}

void TBookCard::Save() {
  // The age is taken before writing because StringToFile changes it; -1 means the file did not
  // exist yet.
  const std::int32_t age = GetFileAge(FileName);
  StringToFile(ObjectToString(this), FileName);
  if (age != -1) SetFileAge(FileName, age);  // a new file keeps the date it was written
}

std::string TBookCard::GetFileName(std::int32_t kind) const {
  if (kind == 0) return FileName;
  if (kind != 1) return "";
  std::string ext = UpperCase(GetFileExtNoDot(FileName));
  // For example, "C:\x\eng.b02" gives "B02", and 'B' (66) minus 17 is '1' (49), so the result is
  // "eng.102". Only the first character moves, and an empty extension gives "eng.".
  if (!ext.empty()) ext[0] = static_cast<char>(ext[0] - 17);
  return GetFileBaseName(FileName) + "." + ext;
}

std::int32_t TBookCard::Release() {
  // The count is decremented first, so the value returned is the count after release. At 0 the
  // card deletes itself, and the local count is the only value still valid.
  const std::int32_t count = --FRefCount;
  if (count == 0) delete this;
  return count;
}

namespace {
// Runs an automation operation: its failure becomes the failure's own result
// code, never an exception.
template <class F> std::uint32_t Safely(F&& operation) {
  try {
    operation();
    return platform::hrOK;
  } catch (const std::exception& error) {
    // Exceptions derived from std::exception are mapped by ResultCodeOf; anything else becomes
    // hrUnexpected.
    return ResultCodeOf(error);
  } catch (...) {
    return platform::hrUnexpected;
  }
}
} // namespace

std::uint32_t TBookCard::Get_Name(std::string& value) const {
  return Safely([&] { value = Name(); });
}
std::uint32_t TBookCard::Get_Description(std::string& value) const {
  return Safely([&] { value = Description; });
}
std::uint32_t TBookCard::Get_FileName(std::int32_t kind, std::string& value) const {
  return Safely([&] { value = GetFileName(kind); });
}
std::uint32_t TBookCard::Get_DataSource(std::int32_t, TDataSourceItem*& value) const {
  // The index is ignored and the call cannot fail.
  value = nullptr;
  return platform::hrOK;
}
std::uint32_t TBookCard::Get_DataSourceCount(std::int32_t& value) const {
  return Safely([&] { value = DataSources.Count(); });
}
std::uint32_t TBookCard::SafeSave() {
  return Safely([&] { Save(); });
}
std::uint32_t TBookCard::Get_Language(std::string& value) const {
  return Safely([&] { value = Language; });
}
std::uint32_t TBookCard::Set_Language(const std::string& value) {
  return Safely([&] { Language = value; });
}
std::uint32_t TBookCard::Get_Pars(std::string& value) const {
  return Safely([&] { value = Pars; });
}
std::uint32_t TBookCard::Set_Pars(const std::string& value) {
  return Safely([&] { Pars = value; });
}
std::uint32_t TBookCard::Get_MediumId(std::string& value) const {
  return Safely([&] { value = MediumId; });
}
std::uint32_t TBookCard::Get_MediumPath(std::string& value) const {
  return Safely([&] { value = MediumPath; });
}
std::uint32_t TBookCard::Get_TitleDescr(std::string& value) const {
  return Safely([&] { value = TitleDescr; });
}
std::uint32_t TBookCard::Get_TitleName(std::string& value) const {
  return Safely([&] { value = TitleName; });
}

} // namespace run
