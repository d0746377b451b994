#!/usr/bin/env bash
# Builds the project twice (normal and ASan+UBSan) and runs the whole test suite on both, then
# every extra stage in scripts/ci/ (each a script that builds and checks one thing of its own).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
if [ "$(id -u)" -eq 0 ]; then
  scripts/start-services.sh
fi
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"
status=0
for preset in default asan; do
  echo "=== preset ${preset} ==="
  cmake --preset "${preset}"
  cmake --build --preset "${preset}" -j"${jobs}"
  ctest --preset "${preset}" -j"${jobs}" || status=1
done
for stage in scripts/ci/*.sh; do
  [ -e "${stage}" ] || continue
  echo "=== stage $(basename "${stage}" .sh) ==="
  bash "${stage}" || status=1
done
exit "${status}"
