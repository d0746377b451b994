// The process's resident memory, as the soaks watch it.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace kxsoak {

/// Resident set size in KiB of this process, or of process pid (from its statm); 0 when it
/// cannot be read.
inline long ResidentKib(pid_t pid = 0) {
  const std::string file = pid > 0 ? "/proc/" + std::to_string(pid) + "/statm" : "/proc/self/statm";
  long pages = 0;
  long resident = 0;
  if (std::FILE* f = std::fopen(file.c_str(), "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace kxsoak
