#!/usr/bin/env bash
# The board driver built without its sim backend: it builds on its own, carries none of the
# simulated rack, and defaults to the next backend (linux-gpib), which on a machine without
# the Linux GPIB library fails every routine with EDVR and says why.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/gpibdrv-without-sim
cmake -S . -B "${build}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_GPIBDRV_SIM=OFF \
  -DKX_BUILD_PANEL=OFF -DKX_BUILD_TESTS=OFF -DKX_BUILD_BENCH=OFF > /dev/null
cmake --build "${build}" --target gpibdrv -j"$(nproc)"
library="${build}/lib/libgpibdrv.so"
if nm -C "${library}" | grep -q ' sim::'; then
  echo "FAIL: ${library} still holds the simulated rack" >&2
  exit 1
fi
GPIBDRV_LINUX_GPIB_LIBRARY=/nonexistent/libgpib.so.0 /usr/bin/python3 - "${library}" <<'PY'
import ctypes, sys
driver = ctypes.CDLL(sys.argv[1])
driver.SendIFC(0)
sta = ctypes.c_int.in_dll(driver, "ibsta").value
err = ctypes.c_int.in_dll(driver, "iberr").value
assert sta & 0x8000 and err == 0, (hex(sta), err)
print("board driver without sim: routines fail with EDVR, as they should")
PY
