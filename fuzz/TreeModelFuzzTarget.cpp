// The libFuzzer entry point of the structure window's tree model: every input is a whole file.

#include "TreeModelInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WalkTreeModelInput(data, size);
  return 0;
}
