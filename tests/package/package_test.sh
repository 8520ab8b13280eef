#!/usr/bin/env bash
# Makes the Debian package of a build, unpacks it into a scratch root and plays what it unpacked.
# Usage: package_test.sh CPACK BUILD_DIR SCRATCH_DIR
set -euo pipefail
cpack=$1 build=$2 scratch=$3
fail() {
  echo "package: $*" >&2
  exit 1
}
rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(realpath "$scratch")
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/made" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  fail "cpack failed"
fi
debs=("$scratch"/made/*.deb)
((${#debs[@]} == 1)) || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
root=$scratch/root
dpkg -x "$deb" "$root"

for file in bin/alleyway bin/alleyway-play share/alleyway/content/project.json share/applications/alleyway.desktop \
  share/icons/hicolor/scalable/apps/alleyway.svg share/man/man6/alleyway.6; do
  [[ -e $root/usr/$file ]] || fail "/usr/$file is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libsdl2; do
  [[ $depends == *"$library"* ]] || fail "the computed dependencies lack $library: $depends"
done

# The unpacked executables find the unpacked content from their own place.
bin=$root/usr/bin content=$root/usr/share/alleyway/content
version=$("$bin/alleyway" --version)
[[ $version == *"content folder on disk: $content" ]] || fail "--version: $version"
"$bin/alleyway" check "$content"
"$bin/alleyway" run --content "$content" --scene 1 --seconds 1 --data-dir "$scratch/data" --trace >"$scratch/trace"
grep -q '"event":"scene_loaded","index":1' "$scratch/trace" || fail "the run did not load mission 1: $(head -3 "$scratch/trace")"
"$bin/alleyway-play" --help | grep -q -- "--screenshot" || fail "alleyway-play --help"

entry=$root/usr/share/applications/alleyway.desktop
desktop-file-validate "$entry"
grep -qx 'Exec=alleyway play' "$entry" || fail "the desktop entry does not start alleyway play"
grep -qx 'Icon=alleyway' "$entry" || fail "the desktop entry does not name the icon"
echo "package: $(basename "$deb") unpacked, checked and played"
