/*
 * Runs a tree of conversion filters. Each Execute hands its working path down to each enabled
 * child filter, calls the child's BeforeExecute, becomes the child's host and runs it. Texts and
 * steps from any depth are passed up through the hosts to whatever host the top filter has.
 */
#include "run/builder/convert_filter.h"

#include "base/properties.h"

namespace run {

const TClassInfo &TConvertFilter::StaticClass() {
  static const TClassInfo info = DeclareClass<TConvertFilter, TComponentList>(
      "TConvertFilter", {
                            Property("Descr", &TConvertFilter::Descr),
                            Property("InputBasicPath", &TConvertFilter::InputBasicPath),
                            Property("OutputBasicPath", &TConvertFilter::OutputBasicPath),
                            Property("Disk", &TConvertFilter::Disk),
                            Property("Ignore", &TConvertFilter::Ignore),
                        });
  return info;
}

void TConvertFilter::Execute() {
  for (TComponent *c : ComponentList()) {
    auto *filter = dynamic_cast<TConvertFilter *>(c);
    if (!filter || filter->Ignore) continue;
    filter->WorkingPath = WorkingPath;
    filter->BeforeExecute();
    // Host is set after BeforeExecute, so on a child's first run a BeforeExecute that reports text
    // has no host, and its report goes nowhere.
    filter->Host = this;
    filter->Execute();
  }
}

void TConvertFilter::ShowText(const std::string &text) {
  if (Host) Host->ShowText(text);
}

void TConvertFilter::Step() {
  if (Host) Host->Step();
}

} // namespace run
