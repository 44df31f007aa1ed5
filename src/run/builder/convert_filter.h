// Conversion filters of the build-time side: components that turn a master
// description into output files, a filter possibly running child filters.
#pragma once

#include <string>

#include "install/component_list.h"

namespace run {

// What a running conversion reports to: texts, and steps that let the host show
// progress and process its messages.
class IConvertHost {
public:
  virtual ~IConvertHost() = default;
  virtual void ShowText(const std::string &text) = 0;
  virtual void Step() = 0;
};

class TConvertFilter : public TComponentList, public IConvertHost {
  RUN_CLASS(TConvertFilter)
public:
  using TComponentList::TComponentList;

  std::string Descr;
  std::string InputBasicPath;
  std::string OutputBasicPath;
  std::string Disk;
  bool Ignore = false;

  // Run-time: the working path handed down from the parent filter, and the host.
  std::string WorkingPath;
  IConvertHost *Host = nullptr;

  // Runs each child filter that is not ignored, in order, as its host.
  virtual void Execute();
  // Called by the parent filter just before Execute.
  virtual void BeforeExecute() {}

  // Forwarded to the host; nothing without one.
  void ShowText(const std::string &text) override;
  void Step() override;
};

} // namespace run
