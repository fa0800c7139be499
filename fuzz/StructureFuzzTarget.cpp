// The libFuzzer entry point of the structure reading: every input is a whole file.

#include "StructureInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadStructureInput(data, size);
  return 0;
}
