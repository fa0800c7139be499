// The libFuzzer entry point: every input is a whole file for the walk.

#include "ScanInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScanInput(data, size);
  return 0;
}
