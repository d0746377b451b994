#!/usr/bin/env bash
# Builds the VXI-11 gateway and starts it on the built-in simulated rack, after starting the
# portmapper if none runs. Options go to the gateway (see vxi11-gateway --help), for example
#   scripts/run-gateway.sh --log
#   scripts/run-gateway.sh --listen 0.0.0.0 --allow 192.168.1.0/24
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/start-services.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target vxi11-gateway
exec build/default/bin/vxi11-gateway "$@"
