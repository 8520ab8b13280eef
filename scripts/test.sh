#!/usr/bin/env bash
# Sets up, fuzzes each fuzz target for a short fixed budget (FUZZ_SECONDS, 30 by default; any
# finding fails), then builds and runs the whole test suite in the release and the sanitizer builds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
seconds=${FUZZ_SECONDS:-30}
echo "== fuzz ($seconds s a target)"
mkdir -p build/fuzz-logs
for target in check play values animator project input settings; do
  log=build/fuzz-logs/$target.log
  if ! FUZZ_BUILD_JOBS=$jobs scripts/fuzz.sh "$target" "$seconds" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz target $target: finding (input in build/fuzz/findings/$target/)" >&2
    exit 1
  fi
  echo "fuzz target $target: $(grep -o 'number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$') runs, no finding"
done
for preset in release asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
