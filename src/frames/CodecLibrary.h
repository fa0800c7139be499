#pragma once
// The codec library (libavcodec, libavformat, libavutil, libswscale) is opened on first use,
// not linked: a listing, a check of the structure or a mending that needs no codec never pays
// for loading it and the hundred-odd shared objects it pulls in, most of a short run's time.
// What needs it (the frame check, the window's pictures, the key frames the mending reads from
// frames) asks here first and says why it cannot run.

#include <optional>
#include <string>

namespace brisquen {

// Why the library cannot be used ("the codec library cannot be loaded: libavcodec.so.59:
// cannot open shared object file: ..."), nothing when it can. The first call loads it, once
// for all threads; the library stays loaded until the process ends.
std::optional<std::string> CodecLibraryProblem();

}  // namespace brisquen
