#pragma once
// One input of the fuzzer scanned as a file, the way the window and brisquen-list scan a file,
// and the checks that every scan of any bytes must pass. The fuzzer and the replay of a folder
// share it, so a finding of one reproduces in the other.

#include <cstddef>
#include <cstdint>

// Scans the bytes with one scanner, first with both options off, then with both on (the
// second scan starts from the state the first left, as a second scan in the window does),
// then once more, replaced during its walk by a new scan of the same file, and last with a
// failing file operation.
// The platform's range and overflow errors are outcomes a damaged file may have; a broken
// check aborts with a message on standard error.
void ScanInput(const uint8_t* data, size_t size);
