#pragma once
// How far a running scan has got, in words for the corner of the output box.

#include <QString>
#include <cstdint>

namespace brisquen {

// The offset reached and the file's size, in hexadecimal marked as such (the listing's
// offsets without the mark read as decimal numbers to many), and the share of the file in
// whole percent: "0x0A2B3C40 of 0x40000000, 15%". Without a size, the offset alone.
QString ScanProgressNote(int64_t position, int64_t size);

}  // namespace brisquen
