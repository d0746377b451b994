#!/usr/bin/env bash
# Builds the Debian packages into build/package/ from a release build installed under /usr.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=build/package
hardening="-D_FORTIFY_SOURCE=2 -fstack-protector-strong"
cmake -S . -B "${build}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DKX_BUILD_TESTS=OFF -DKX_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS="${hardening}" -DCMAKE_CXX_FLAGS="${hardening}" \
  -DCMAKE_SHARED_LINKER_FLAGS="-Wl,-z,relro -Wl,-z,now" \
  -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro -Wl,-z,now" >/dev/null
cmake --build "${build}" -j"$(nproc)"
rm -f "${build}"/*.deb
(cd "${build}" && cpack -G DEB >/dev/null)

# CPack runs ldconfig from maintainer scripts of its own; Debian packages activate the ldconfig
# trigger instead. Repack the library package that way.
lib_deb="$(ls "${build}"/libkx81cal1_*.deb)"
unpacked="$(mktemp -d)"
dpkg-deb -R "${lib_deb}" "${unpacked}"
rm -f "${unpacked}/DEBIAN/postinst" "${unpacked}/DEBIAN/postrm"
echo "activate-noawait ldconfig" > "${unpacked}/DEBIAN/triggers"
chmod 0644 "${unpacked}/DEBIAN/triggers"
dpkg-deb --root-owner-group -b "${unpacked}" "${lib_deb}" >/dev/null
rm -rf "${unpacked}"
ls "${build}"/*.deb
