// The process's resident memory, as the soaks watch it.
#pragma once

#include <cstdio>
#include <unistd.h>

namespace kxsoak {

/// Resident set size in KiB (from /proc/self/statm); 0 when it cannot be read.
inline long ResidentKib() {
  long pages = 0;
  long resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace kxsoak
