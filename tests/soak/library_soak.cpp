// Library soak: two threads make a bounded number of library calls (a million by default)
// through the real board driver on the built-in simulated rack. Every call must succeed with
// its reply. With --max-growth-kib the resident memory, taken once the first tenth of the
// calls has warmed everything up, may grow at most that much by the end (a release build);
// under AddressSanitizer the leak check at exit does the rest.
//
//   kx81cal_soak [--calls N] [--max-growth-kib K]
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "kx81cal.h"
#include "library_mix.h"
#include "resident_memory.h"

namespace {

struct Options {
  long calls = 1'000'000;
  long maxGrowthKib = -1;  // no check
};

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    char* end = nullptr;
    const long value = std::strtol(argv[i + 1], &end, 10);
    if (*end != '\0' || value < 0) return false;
    if (std::strcmp(argv[i], "--calls") == 0) {
      options.calls = value;
    } else if (std::strcmp(argv[i], "--max-growth-kib") == 0) {
      options.maxGrowthKib = value;
    } else {
      return false;
    }
  }
  return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: kx81cal_soak [--calls N] [--max-growth-kib K]\n");
    return 2;
  }
  kx81SetAddress(0, 29);
  constexpr int kThreads = 2;
  const long perThread = options.calls / kThreads;
  std::atomic<long> done{0};
  std::atomic<long> failures{0};
  std::atomic<long> warmKib{0};
  auto caller = [&](int thread) {
    for (long k = 0; k < perThread; ++k) {
      if (!kxsoak::CallTheLibrary(thread, k)) ++failures;
      if (++done == options.calls / 10) warmKib = kxsoak::ResidentKib();
    }
  };
  std::thread a(caller, 0);
  std::thread b(caller, 1);
  a.join();
  b.join();
  const long endKib = kxsoak::ResidentKib();
  WEP(0);
  const long growth = endKib - warmKib;
  std::printf("library soak: %ld calls by %d threads, %ld failed; resident %ld KiB after the first tenth, "
              "%ld KiB at the end (%+ld KiB)\n",
              done.load(), kThreads, failures.load(), warmKib.load(), endKib, growth);
  if (failures != 0) return 1;
  if (options.maxGrowthKib >= 0 && growth > options.maxGrowthKib) {
    std::printf("library soak: resident memory grew by more than %ld KiB\n", options.maxGrowthKib);
    return 1;
  }
  return 0;
}
