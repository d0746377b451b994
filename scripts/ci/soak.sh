#!/usr/bin/env bash
# Soak stage: bounded runs long enough to show a leak or a growing footprint. The library:
# two threads, a million calls on the simulated rack, in the release build with a resident
# memory check (at most 4 MiB of growth) and under ASan/LSan with its leak check at exit.
# Uses the default and asan build trees (the test script has built them already).
set -euo pipefail
cd "$(dirname "$0")/../.."
for preset in default asan; do
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}" -j"$(nproc)" --target kx81cal_soak gpibdrv
done

echo "--- library, release build"
build/default/bin/kx81cal_soak --calls 1000000 --max-growth-kib 4096
echo "--- library, ASan+UBSan with the leak check"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build/asan/bin/kx81cal_soak --calls 1000000
echo "library soak under ASan: no leak report"
