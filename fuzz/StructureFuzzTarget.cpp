// The libFuzzer entry point of the structure reading: every input is a whole file, mutated
// mostly on its chunk tree (CustomMutator.h).

#include "CustomMutator.h"
#include "StructureInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadStructureInput(data, size);
  return 0;
}
