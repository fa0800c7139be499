#pragma once
// One input of the fuzzer read by the structure reading, and the checks that every reading of
// any bytes must pass: it ends, it asks for no byte past the end of the file, its tree is a
// tree of the file (nodes in order, inside the file, each inside its parent's reach), every
// finding points inside the file, and its JSON document parses. Shared by the structure
// fuzzer and the replay of a folder.

#include <cstddef>
#include <cstdint>

// Reads the bytes twice: as they are, and with a read, seek or position query failing at a
// call that a byte of the input picks, as a failing disk would. A broken check aborts with a
// message on standard error.
void ReadStructureInput(const uint8_t* data, size_t size);
