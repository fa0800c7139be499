#pragma once
// One input of the fuzzer shown as the structure window's tree model, without a window: the
// model is built from the structure reading of the bytes in uneven batches, then every row it
// has, fetched to the end, is asked for every column and role a view asks for. Shared by the
// tree model fuzzer and the replay of a folder.

#include <cstddef>
#include <cstdint>

// Aborts with a message on standard error where a row's parent is not the row it lies under.
void WalkTreeModelInput(const uint8_t* data, size_t size);
