#pragma once
// How far a running scan has got, in words for the corner of the output box.

#include <QString>
#include <cstdint>

namespace brisquen {

// The offset reached, written as the listing writes offsets, and its share of the file in
// whole percent: "0A2B3C40 of 40000000, 15%". Without a size, the offset alone.
QString ScanProgressNote(int64_t position, int64_t size);

}  // namespace brisquen
