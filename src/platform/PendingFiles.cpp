#include "platform/PendingFiles.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace brisquen {

namespace {

// One copy is written at a time; a few places leave room for a window's and a tool's.
constexpr int kPlaces = 8;

struct Place {
  std::atomic<bool> taken{false};  // the slot belongs to a writer
  std::atomic<bool> named{false};  // `path` holds a whole name for the handler
  char path[PATH_MAX] = {};
};

Place places[kPlaces];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Only async-signal-safe calls: unlink, then the default action of the signal, raised again.
extern "C" void RemoveAndEnd(int signal) {
  for (Place& place : places)
    if (place.named.load(std::memory_order_acquire)) unlink(place.path);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void RemovePendingFilesOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveAndEnd;
  sigemptyset(&action.sa_mask);
  for (const int signal : kSignals) sigaddset(&action.sa_mask, signal);
  for (const int signal : kSignals) {
    struct sigaction old {};
    // A signal the program was started to ignore stays ignored (nohup).
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

int AddPendingFile(const char* path) {
  if (std::strlen(path) >= PATH_MAX) return -1;
  for (int n = 0; n < kPlaces; ++n) {
    bool free = false;
    if (!places[n].taken.compare_exchange_strong(free, true)) continue;
    std::strcpy(places[n].path, path);
    places[n].named.store(true, std::memory_order_release);
    return n;
  }
  return -1;
}

void DropPendingFile(int place) {
  if (place < 0 || place >= kPlaces) return;
  places[place].named.store(false, std::memory_order_release);
  places[place].taken.store(false, std::memory_order_release);
}

}  // namespace brisquen
