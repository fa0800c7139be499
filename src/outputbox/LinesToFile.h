#pragma once
// Writes lines of a store to a file as UTF-8 text, each ended by a line feed, as the listing is
// written anywhere else. The text is streamed in pieces of a fixed size: saving a listing of
// gigabytes takes no more memory than saving a short one.

#include <cstddef>
#include <functional>
#include <string>

#include "outputbox/LineStore.h"

struct SaveOutcome {
  enum { Saved, Cancelled, Failed } result = Saved;
  std::string error;  // why, when it failed
};

// Writes the text from one place to a later one (the columns of the first and the last line
// that lie between them, and every line between), each line ended by a line feed; nothing for
// an empty store. `progress` is called between two pieces with the number of lines written;
// false from it cancels the save. A file that exists is replaced only once the whole text is
// written, so a failure or a cancel leaves it as it was (except for files that are not regular
// files, such as devices, which are written directly).
SaveOutcome SaveLinesAsUtf8(const LineStore& store, TTextPos from, TTextPos to,
                            const std::string& path,
                            const std::function<bool(size_t linesWritten)>& progress);
