// The address sanitizer's defaults for every fuzz target. It keeps freed memory in a quarantine
// of 256 MiB to find uses after free; with inputs of 1 MiB, each walked with buffers its own
// size, that quarantine, the corpus held in memory and the shadow of both pass libFuzzer's
// -rss_limit_mb=1024 within minutes, and a run ends on the harness's memory, not on a finding.
// 16 MiB of quarantine still holds the blocks of many inputs. ASAN_OPTIONS overrides it.

extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "quarantine_size_mb=16:thread_local_quarantine_size_kb=256";
}
