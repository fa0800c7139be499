// The libFuzzer entry point of the mending: every input is a whole file, mutated as the
// structure reading's inputs are (CustomMutator.h).

#include "CustomMutator.h"
#include "MendInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MendFuzzInput(data, size);
  return 0;
}
