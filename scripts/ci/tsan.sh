#!/usr/bin/env bash
# ThreadSanitizer stage: everything but the panel (library, board driver and its backends, the
# simulated rack, the network parts) built with -fsanitize=thread, and all of its tests run.
# A data race or lock-order problem halts the test that showed it.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j"$(nproc)"
ctest --preset tsan -j"$(nproc)"
