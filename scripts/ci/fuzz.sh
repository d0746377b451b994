#!/usr/bin/env bash
# Fuzz stage: builds the libFuzzer targets (fuzz preset, clang-14, ASan+UBSan) and runs each
# for a bounded time (KX_FUZZ_SECONDS, 30 s by default) on a copy of its committed corpus,
# as many at once as there are cores. A crash, leak, time-out or out-of-memory fails the stage;
# the log then shows the sanitizer's report and the input itself (base64 and hex).
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${KX_FUZZ_SECONDS:-30}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

run=build/fuzz/run
rm -rf "${run}"
mkdir -p "${run}"
mapfile -t targets < <(find build/fuzz/bin -maxdepth 1 -name 'fuzz_*' -type f -perm -u+x -printf '%f\n' | sort)
if [ "${#targets[@]}" -eq 0 ]; then
  echo "fuzz: no fuzz targets were built" >&2
  exit 1
fi

run_one() {
  local target="$1" dir="${run}/$1" options=()
  mkdir -p "${dir}/corpus"
  [ -f "tests/fuzz/dict/${target}.dict" ] && options=(-dict="tests/fuzz/dict/${target}.dict")
  # A target's own libFuzzer flags, one a line (tests/fuzz/flags/<target>.flags).
  [ -f "tests/fuzz/flags/${target}.flags" ] && mapfile -t -O "${#options[@]}" options <"tests/fuzz/flags/${target}.flags"
  # -close_fd_mask=2 silences the targets' own standard error; sanitizer reports still show.
  local status=0
  timeout $((seconds + 120)) "build/fuzz/bin/${target}" -max_total_time="${seconds}" -timeout=10 \
    -rss_limit_mb=2048 -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="${dir}/" "${options[@]}" \
    "${dir}/corpus" "tests/fuzz/corpus/${target}" >"${dir}/log" 2>&1 || status=$?
  echo "${status}" >"${dir}/status"
}
export -f run_one
export run seconds

jobs="$(nproc)"
printf '%s\n' "${targets[@]}" | xargs -P "${jobs}" -I{} bash -c 'run_one "$@"' _ {}

failed=0
printf '%-22s %12s %10s\n' target inputs result
for target in "${targets[@]}"; do
  dir="${run}/${target}"
  inputs="$(sed -n 's/^stat::number_of_executed_units: *//p' "${dir}/log" | tail -n 1)"
  mapfile -t artifacts < <(find "${dir}" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' \
    -o -name 'timeout-*' -o -name 'oom-*' \) | sort)
  result=ok
  if [ "$(cat "${dir}/status")" != 0 ] || [ "${#artifacts[@]}" -gt 0 ]; then
    result=FAILED
    failed=1
  fi
  printf '%-22s %12s %10s\n' "${target}" "${inputs:-?}" "${result}"
  if [ "${result}" = FAILED ]; then
    echo "--- ${target}: report"
    grep -v -E '^#[0-9]+ +(NEW|REDUCE|pulse|INITED)' "${dir}/log" | tail -n 80
    for input in "${artifacts[@]}"; do
      echo "--- ${target}: input $(basename "${input}") ($(stat -c %s "${input}") bytes), base64:"
      base64 -w 76 "${input}" | head -n 200
      echo "--- hex:"
      od -A x -t x1z -v "${input}" | head -n 64
    done
  fi
done
exit "${failed}"
