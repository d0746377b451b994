#!/usr/bin/env bash
# Builds and starts the Prologix-style adapter emulator in front of the simulated rack. It
# prints the pty path (or tcp:127.0.0.1:PORT with --tcp PORT) to give the prologix backend:
#
#   scripts/run-prologix-sim.sh                      # genuine adapter on a new pty
#   scripts/run-prologix-sim.sh --compatible --tcp 1234 --rack sim/racks/example.json
#
# and in a second terminal, with the path it printed:
#
#   GPIBDRV_BACKEND=prologix GPIBDRV_PROLOGIX=/dev/pts/7 build/default/bin/panel81
#
# It serves until Ctrl+C, or for --minutes N (60 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target prologix-sim >/dev/null
exec build/default/bin/prologix-sim "$@"
