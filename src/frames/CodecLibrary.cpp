/*
 * Opens the four codec libraries with dlopen and fills a table of function pointers from them with
 * dlsym, stopping at the first failure and keeping its text. Both public entries go through one
 * function-local static, so the outcome, a failure included, stands for every later call. One
 * entry hands out the stored problem; the other throws it or returns the table.
 */
#include "frames/CodecLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

#include "frames/CodecFunctions.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/macros.h>
#include <libavutil/version.h>
#include <libswscale/version.h>
}

namespace brisquen {

namespace {

// The sonames of the headers compiled against, so that the two cannot disagree.
constexpr const char* kAvutil = "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kAvcodec = "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kAvformat = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
constexpr const char* kSwscale = "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR);

struct Loaded {
  CodecFunctions functions{};
  std::optional<std::string> problem;
};

// dlerror gives its message once and then forgets it, so this is called right after the call that
// failed.
std::string Reason() {
  const char* const reason = dlerror();
  return reason != nullptr ? reason : "no reason given";
}

// The handles are never closed: the functions may be called until the process ends.
Loaded Load() {
  Loaded loaded;
  struct Library {
    const char* name;
    void* handle;
  };
  Library avutil{kAvutil, nullptr}, avcodec{kAvcodec, nullptr}, avformat{kAvformat, nullptr},
      swscale{kSwscale, nullptr};
  for (Library* library : {&avutil, &avcodec, &avformat, &swscale}) {
    // RTLD_NOW makes a function that cannot be resolved fail here, as a problem to report, rather
    // than at its first call.
    library->handle = dlopen(library->name, RTLD_NOW | RTLD_LOCAL);
    if (library->handle == nullptr) {
      loaded.problem = "the codec library cannot be loaded: " + Reason();
      return loaded;
    }
  }
#define BRISQUEN_CODEC_SYMBOL(library, name)                                                 \
  loaded.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library.handle, #name)); \
  if (loaded.functions.name == nullptr) {                                                    \
    loaded.problem = std::string("the codec library lacks ") + #name + ": " + Reason();      \
    return loaded;                                                                           \
  }
  // One lookup for each entry of the list, whose library names must match the local variables
  // above.
  BRISQUEN_CODEC_FUNCTIONS(BRISQUEN_CODEC_SYMBOL)
#undef BRISQUEN_CODEC_SYMBOL
  return loaded;
}

const Loaded& Library() {
  static const Loaded loaded = Load();
  return loaded;
}

}  // namespace

std::optional<std::string> CodecLibraryProblem() {
  return Library().problem;
}

const CodecFunctions& Codec() {
  const Loaded& loaded = Library();
  if (loaded.problem) throw std::runtime_error(*loaded.problem);
  return loaded.functions;
}

}  // namespace brisquen
