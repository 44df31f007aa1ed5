// What object text can say: names the reader takes as names, set members it reads
// back as they are, wide strings it reads back wide. A binary object form may hold
// more; such a file is refused rather than shown as a text that reads back as
// something else.
#pragma once

#include "base/object_value.h"

namespace runobj {

// Passes everything on to next, after checking that it reads back the same from
// object text; raises run::Exception naming what cannot be written.
class TTextFormCheck : public run::TObjectSink {
public:
  explicit TTextFormCheck(run::TObjectSink& next) : Next(next) {}
  void BeginObject(const run::TObjectHeader& header) override;
  void Property(const std::string& path, const run::TValueNode& value) override;
  void EndProperties() override { Next.EndProperties(); }
  void EndObject() override { Next.EndObject(); }

private:
  run::TObjectSink& Next;
};

} // namespace runobj
