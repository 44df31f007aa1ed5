/*
 * Gives the printable name of each TPKWareResult code, and "UNKNOWN" for any other value.
 */
#include "compress/pkware.h"

namespace run {

const char* PKWareErrorName(int code) {
  switch (code) {
  case pk_NoError: return "NO_ERROR";
  case pk_InvalidDictSize: return "INVALID_DICTSIZE";
  case pk_InvalidMode: return "INVALID_MODE";
  case pk_BadData: return "BAD_DATA";
  case pk_Abort: return "ABORT";
  default: return "UNKNOWN";
  }
}

} // namespace run
