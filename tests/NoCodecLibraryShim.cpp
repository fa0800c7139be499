// Preloaded into brisquen-list by the tests: a system without the codec library, where
// dlopen() of libavcodec fails as it fails for a missing file, and dlerror() says so.

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace {

thread_local char t_refusal[256];
thread_local bool t_refused = false;

template <typename Call>
Call Real(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void* dlopen(const char* name, int flags) {
  if (name != nullptr && std::strncmp(name, "libavcodec.so", 13) == 0) {
    std::snprintf(t_refusal, sizeof t_refusal,
                  "%s: cannot open shared object file: No such file or directory", name);
    t_refused = true;
    return nullptr;
  }
  return Real<void* (*)(const char*, int)>("dlopen")(name, flags);
}

extern "C" char* dlerror() {
  if (t_refused) {
    t_refused = false;
    return t_refusal;
  }
  return Real<char* (*)()>("dlerror")();
}
