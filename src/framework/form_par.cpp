/*
 * Registers TFormPar's published properties and creates its parameter list on demand.
 */
#include "framework/form_par.h"

#include "base/properties.h"

namespace run {

const TClassInfo& TFormPar::StaticClass() {
  static const TClassInfo info = DeclareClass<TFormPar, TComponent>("TFormPar", {
      Property("Description", &TFormPar::Description),
      Property("AddressName", &TFormPar::AddressName),
      ObjectProperty("ParList", &TFormPar::ParList),
      Property("Ances", &TFormPar::Ances),
  });
  return info;
}

TFormPar::TFormPar(TComponent* owner) : TComponent(owner) {}

TFormPar::~TFormPar() = default;

TStringList* TFormPar::ParList() {
  // The list is created on the first call, so an object whose list is never asked for holds none.
  if (!FParList) FParList = std::make_unique<TStringList>();
  return FParList.get();
}

} // namespace run
