#!/usr/bin/env bash
# Runs one fuzz target (check, play, values, animator, project, input, settings) for SECONDS on
# its seeds (the bundled content and the docs' examples) and its corpus, which grows in
# build/fuzz/corpus/TARGET. Exits non-zero on any finding (a crash, a sanitizer report, an input
# that runs over 2 minutes or takes over 2.5 GB: the largest navigation mesh content may ask for
# takes half a minute and 1.5 GB; for `values`, which builds no mesh, over 20 s or a single
# allocation over 512 MB); the input is kept in build/fuzz/findings/TARGET/ (replay:
# build/fuzz/fuzz/fuzz_TARGET FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $# -ne 2 ]]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS" >&2
  exit 2
fi
target=$1 seconds=$2

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-$(nproc)}" --target "fuzz_$target" >/dev/null

seeds=build/fuzz/seeds/$target corpus=build/fuzz/corpus/$target findings=build/fuzz/findings/$target
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus" "$findings"

# Content files as the targets that replace one take them: the path, a newline, the text.
content_seeds() {
  local f
  for f in "$@"; do
    { printf '%s\n' "${f#content/}"; cat "$f"; } >"$seeds/$(echo "${f#content/}" | tr / _)"
  done
}
# The ```json blocks of a doc, one file each; `prefix` puts the path named above a block first.
doc_seeds() {
  local doc=$1 prefix=${2:-}
  awk -v dir="$seeds" -v base="$(basename "$doc" .md)" -v prefix="$prefix" '
    /^`[^`]+\.json`:$/ { path = substr($0, 2, length($0) - 3) }
    /^```json$/ { n++; out = dir "/" base "-" n ".json"; inside = 1; if (prefix && path != "") print path > out; next }
    /^```$/ && inside { inside = 0; close(out); path = ""; next }
    inside { print > out }
  ' "$doc"
}

case $target in
  check) content_seeds $(find content -name '*.json' | sort); doc_seeds docs/content-format.md prefix ;;
  play) content_seeds content/scenes/*.json ;;
  values)  # each mission untouched, and with a few numbers set
    for n in 0 1 2 3 4 5 6 7; do
      printf "\\x0$n" >"$seeds/mission-$n"
      printf "\\x0$n\\x00\\x10\\x02\\x01\\x20\\x06\\x02\\x30\\x04" >"$seeds/mission-$n-set"
    done ;;
  animator) cp content/animators/*.json "$seeds/"; doc_seeds docs/animation.md ;;
  project) cp content/project.json "$seeds/"; doc_seeds docs/content-format.md; ;;
  input) doc_seeds docs/input.md ;;
  settings) cp fuzz/seeds/settings/* "$seeds/" ;;
  *) echo "unknown fuzz target $target" >&2; exit 2 ;;
esac

limits=(-timeout=120 -rss_limit_mb=2560)
[[ $target == values ]] && limits=(-timeout=20 -rss_limit_mb=2560 -malloc_limit_mb=512)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" "${limits[@]}" -dict=fuzz/json.dict \
  -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" "$seeds"
