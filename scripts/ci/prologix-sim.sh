#!/usr/bin/env bash
# The adapter emulator as a technician starts it: scripts/run-prologix-sim.sh prints a path,
# and a program on backend prologix given that path reaches the simulated rack (the system
# query answers "KX8100 V3.02"), on a pty as a genuine adapter and on TCP as a compatible.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target gpibdrv prologix-sim >/dev/null
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "${work}"' EXIT

ask_system_id() {  # the path the emulator printed
  GPIBDRV_BACKEND=prologix GPIBDRV_PROLOGIX="$1" timeout 60 /usr/bin/python3 - build/default/lib/libgpibdrv.so "$1" <<'PY'
import ctypes, sys
driver = ctypes.CDLL(sys.argv[1])
status = lambda: (ctypes.c_int.in_dll(driver, "ibsta").value, ctypes.c_int.in_dll(driver, "iberr").value)
driver.Send(0, 29, b"Q0", 2, 1)
assert not status()[0] & 0x8000, status()
reply = ctypes.create_string_buffer(64)
driver.Receive(0, 29, reply, 64, 0x100)
count = ctypes.c_long.in_dll(driver, "ibcntl").value
assert reply.raw[:12] == b"KX8100 V3.02", (reply.raw[:count], status())
print("prologix backend on", sys.argv[2] + ":", reply.raw[:12].decode(), flush=True)
PY
}

for options in "" "--compatible --tcp 0"; do
  # shellcheck disable=SC2086
  scripts/run-prologix-sim.sh --minutes 2 ${options} >"${work}/path" 2>"${work}/log" &
  for _ in $(seq 1 600); do
    [ -s "${work}/path" ] && break
    sleep 0.1
  done
  path="$(head -n 1 "${work}/path")"
  if [ -z "${path}" ]; then
    echo "FAIL: the emulator printed no path (${options:-pty})" >&2
    cat "${work}/log" >&2
    exit 1
  fi
  ask_system_id "${path}"
  kill %1 && wait %1 2>/dev/null || true
  : >"${work}/path"
done
