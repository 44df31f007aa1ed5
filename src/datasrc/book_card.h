// Book cards: the small object-text files through which the course manager knows
// an installed application (its name, title, viewer, medium, chosen language,
// parameters and data sources).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/stream.h"
#include "base/string_list.h"
#include "datasrc/data_source.h"
#include "framework/form_par.h"
#include "platform/com.h"

namespace run {

// The card's automation interface {65045D46-DF10-11D0-B700-00A024947600}.
inline constexpr platform::Guid IID_IBookCard{0x65045D46, 0xDF10, 0x11D0, {0xB7, 0x00, 0x00, 0xA0, 0x24, 0x94, 0x76, 0x00}};

class TBookCard : public TFormPar {
  RUN_CLASS(TBookCard)
public:
  explicit TBookCard(TComponent* owner);
  ~TBookCard() override;

  // A card read from the file: as object text, or, when that fails, from the start
  // again as the binary object form (whose error is the one raised, after
  // "Cannot read file "%s": " with the path); FileName is the path. The returned pointer holds the card's first reference.
  static std::unique_ptr<TBookCard> FromFile(const std::string& path);
  // The same from the stream's position, without setting FileName.
  static std::unique_ptr<TBookCard> FromStream(TStream& stream);

  std::string Viewer;      // automation identifier of the viewer program
  std::string ViewerName;  // the viewer's short description
  std::string Language;    // the language the user chose
  std::string LastLanguages;  // the languages offered when Language was chosen
  std::string Pars;
  std::string TitleName;
  std::string TitleDescr;
  std::string MediumId;    // the medium (CD-ROM) the application comes from
  std::string MediumPath;  // the application's path on the medium
  TStringList Publishers;
  std::string Date;
  TStringList DataClass;
  TDataSourceCollection DataSources;
  std::string FileName;    // the file the card was read from

  // Writes the card's object text over FileName and gives an existing file back
  // its previous age, so that saving never makes a card look newer.
  void Save();
  // 0: FileName. 1: the file's base name, ".", and its extension upper-cased with
  // the first character moved down by 17 codes ("C:\x\eng.a01" gives "eng.001").
  // Any other kind: empty.
  std::string GetFileName(std::int32_t kind) const;

  // Reference counting of the automation interface: at 0 the card destroys itself.
  std::int32_t AddRef() { return ++FRefCount; }
  std::int32_t Release();
  std::int32_t RefCount() const { return FRefCount; }

  // The automation operations, in the interface's slot order. Each answers hrOK, or
  // the result code of the failure when the operation raised (ResultCodeOf); none
  // of them raises.
  std::uint32_t Get_Name(std::string& value) const;
  std::uint32_t Get_Description(std::string& value) const;
  std::uint32_t Get_FileName(std::int32_t kind, std::string& value) const;
  // Cards hand out no data source objects: always none.
  std::uint32_t Get_DataSource(std::int32_t index, TDataSourceItem*& value) const;
  std::uint32_t Get_DataSourceCount(std::int32_t& value) const;
  std::uint32_t SafeSave();
  std::uint32_t Get_Language(std::string& value) const;
  std::uint32_t Set_Language(const std::string& value);
  std::uint32_t Get_Pars(std::string& value) const;
  std::uint32_t Set_Pars(const std::string& value);
  std::uint32_t Get_MediumId(std::string& value) const;
  std::uint32_t Get_MediumPath(std::string& value) const;
  std::uint32_t Get_TitleDescr(std::string& value) const;
  std::uint32_t Get_TitleName(std::string& value) const;

private:
  std::int32_t FRefCount = 0;
};

} // namespace run
