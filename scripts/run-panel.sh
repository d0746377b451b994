#!/usr/bin/env bash
# Builds the project and starts the front panel on the built-in simulated rack.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target panel81
exec build/default/bin/panel81 "$@"
