#pragma once
// One input of the fuzzer mended as --mend mends it, and what every mended copy of any bytes
// must be: the input is unchanged; every copy reads back without an error; the chunks of each
// copy's movi are whole chunks of the input, byte for byte, in the input's order; and a copy
// holds no more than the input and the headers and indexes the mending writes. Shared by the
// mend fuzzer and the replay of a folder.

#include <cstddef>
#include <cstdint>

// Plans every form of the bytes and writes each copy into a temporary folder, then reads it
// back. A broken promise aborts with a message on standard error.
void MendFuzzInput(const uint8_t* data, size_t size);
