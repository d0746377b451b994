#!/usr/bin/env bash
# Builds the Debian packages, checks them with lintian, installs them, uses what they installed
# from outside the source tree, removes them and checks that nothing of theirs is left.
# Installing needs root: elsewhere it stops after lintian.
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir="$(pwd)"
# Without lintian nothing below would be checked.
command -v lintian >/dev/null || { echo "packages: lintian is not installed"; exit 1; }
scripts/package.sh
debs=(build/package/*.deb)

echo "--- lintian"
lintian_log="$(mktemp)"
lintian --tag-display-limit 0 "${debs[@]}" 2>&1 | grep -v "running with root privileges" | tee "${lintian_log}" || true
if grep -q "^E: " "${lintian_log}"; then
  echo "packages: lintian reported errors"
  exit 1
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "packages: not root, so the packages are not installed here"
  exit 0
fi

names=()
for deb in "${debs[@]}"; do names+=("$(dpkg-deb -f "${deb}" Package)"); done
export DEBIAN_FRONTEND=noninteractive
# Nothing of ours may be installed from an earlier run.
apt-get purge -y -qq "${names[@]}" >/dev/null 2>&1 || true

echo "--- install ${names[*]}"
apt-get install -y -qq --no-install-recommends "${debs[@]/#/./}" >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "${work}"' EXIT
cd "${work}"
status=0
check() {
  local what="$1"; shift
  if "$@" >"${work}/out.txt" 2>&1; then
    echo "ok: ${what}"
  else
    echo "FAILED: ${what}"; cat "${work}/out.txt"; status=1
  fi
}
panel_runs() {
  # Still running after a few seconds (timeout's 124) is a panel that started; its bus trace
  # shows that it found the installed library and board driver and mapped the rack.
  local rc=0
  GPIBDRV_TRACE="${work}/panel-trace.txt" QT_QPA_PLATFORM=offscreen timeout 4 panel81 || rc=$?
  [ "${rc}" -eq 124 ] && grep -q '^.* Send board=0 addr=29 ' "${work}/panel-trace.txt"
}
example_cmake() {
  cmake -S "${source_dir}/examples" -B example -DCMAKE_BUILD_TYPE=Release >/dev/null &&
    cmake --build example >/dev/null && example/kx81_identify
}
example_pkg_config() {
  # shellcheck disable=SC2046
  cc -o identify_pc "${source_dir}/examples/kx81_identify.c" $(pkg-config --cflags --libs kx81cal) &&
    ./identify_pc
}
check "panel81 starts" panel_runs
check "example built with CMake against libkx81cal-dev" example_cmake
check "example built with pkg-config against libkx81cal-dev" example_pkg_config
if command -v kx81 >/dev/null; then
  check "kx81 --version" kx81 --version
  check "kx81 map on the built-in rack" kx81 map
  check "vxi11-gateway --help" vxi11-gateway --help
  check "kx81 map on the installed example rack" env GPIBDRV_RACK=example kx81 map
fi
if dpkg -s python3-kx8100 >/dev/null 2>&1; then
  check "python3 -c 'import kx8100' and a channel read" /usr/bin/python3 -c \
    'import kx8100
with kx8100.Rack() as rack:
    print(rack.channel(1).read(4))'
fi

echo "--- remove"
cd /
apt-get purge -y -qq "${names[@]}" >/dev/null
left="$(find /usr \( -path '*kx81*' -o -path '*kx8100*' -o -name 'libgpibdrv*' -o -name 'panel81*' \
          -o -path '*/include/gpibdrv*' -o -name 'vxi11-gateway*' \) -print 2>/dev/null || true)"
if [ -n "${left}" ]; then
  echo "FAILED: left under /usr after removal:"; echo "${left}"; status=1
else
  echo "ok: nothing of ours left under /usr"
fi
exit "${status}"
