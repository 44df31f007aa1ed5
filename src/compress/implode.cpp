// Implode: the whole stream parsed in one pass (imploder.h).
#include <new>

#include "compress/imploder.h"
#include "compress/pkware.h"

namespace run {

int Implode(TPKReadProc readProc, TPKWriteProc writeProc, void* workArea, void* userData, int mode, int dictSize) {
  const unsigned dictBits = implode::DictBitsOf(dictSize);
  if (dictBits == 0) return pk_InvalidDictSize;
  // Binary mode only: the ASCII literal code table is not available to write with.
  if (mode != pk_Binary) return pk_InvalidMode;
  auto* work = new (workArea) implode::TImplodeWork;
  implode::TImploder imploder(readProc, writeProc, *work, userData, dictBits);
  imploder.PutHeader();
  imploder.Parse(implode::TParseToEnd{});
  imploder.PutEndToken();
  imploder.Flush();
  return pk_NoError;
}

} // namespace run
