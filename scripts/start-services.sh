#!/usr/bin/env bash
# Starts the services the tests need if they are not running: the portmapper (rpcbind), which
# VXI-11 clients ask for the gateway's port. Needs root; elsewhere it only says what is missing.
set -euo pipefail

if rpcinfo -p 127.0.0.1 >/dev/null 2>&1; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "start-services: no portmapper is running; the tests that need one are skipped" \
       "(start it with: sudo rpcbind)" >&2
  exit 0
fi
# In the foreground (-f) and sent to the background here: the daemon form and the -h option
# have failed in containers.
mkdir -p /run/rpcbind
setsid rpcbind -f </dev/null >/dev/null 2>&1 &
for _ in $(seq 1 50); do
  if rpcinfo -p 127.0.0.1 >/dev/null 2>&1; then
    exit 0
  fi
  sleep 0.1
done
echo "start-services: rpcbind did not come up" >&2
exit 1
