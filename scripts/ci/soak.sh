#!/usr/bin/env bash
# Soak stage: bounded runs long enough to show a leak or a growing footprint, each in the
# release build with a resident-memory check (at most 4 MiB of growth) and under ASan/LSan
# with its leak check at exit. The library: two threads, a million calls on the simulated
# rack. The gateway: 8 client processes, 100 000 requests, links and connections opened and
# closed, two clients killed part-way. Uses the default and asan build trees (the test script
# has built them already).
set -euo pipefail
cd "$(dirname "$0")/../.."
for preset in default asan; do
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}" -j"$(nproc)" --target kx81cal_soak gpibdrv gateway_soak vxi11-gateway
done

echo "--- library, release build"
build/default/bin/kx81cal_soak --calls 1000000 --max-growth-kib 4096
echo "--- library, ASan+UBSan with the leak check"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build/asan/bin/kx81cal_soak --calls 1000000
echo "library soak under ASan: no leak report"

echo "--- gateway, release build"
build/default/bin/gateway_soak --gateway build/default/bin/vxi11-gateway --clients 8 --requests 100000 \
  --max-growth-kib 4096
echo "--- gateway, ASan+UBSan with the leak check at its exit"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build/asan/bin/gateway_soak --gateway build/asan/bin/vxi11-gateway --clients 8 --requests 100000
echo "gateway soak under ASan: no leak report"
