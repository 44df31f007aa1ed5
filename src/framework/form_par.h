// Form parameter objects: the named description of a form's data that the book
// cards build on.
#pragma once

#include <memory>
#include <string>

#include "base/component.h"
#include "base/string_list.h"

namespace run {

class TFormPar : public TComponent {
  RUN_CLASS(TFormPar)
public:
  explicit TFormPar(TComponent* owner);
  ~TFormPar() override;

  std::string Description;
  std::string AddressName = "***";  // what a new, unaddressed object shows
  std::string Ances;

  // The parameter lines, created on first use.
  TStringList* ParList();

private:
  std::unique_ptr<TStringList> FParList;
};

} // namespace run
