#!/usr/bin/env bash
# Game code reaches the engine only through platform/ headers.
set -u
root=$1
status=0
for folder in mission player enemies world vehicles city frontend shop camera ads platform; do
  dir="$root/src/$folder"
  [ -d "$dir" ] || continue
  hits=$(grep -rn -E '#include [<"](engine/|nlohmann/|btBullet|Bullet|LinearMath/|Recast|Detour)' "$dir" || true)
  if [ -n "$hits" ]; then
    echo "src/$folder must include only platform/ headers and the standard library:"
    echo "$hits"
    status=1
  fi
done
exit $status
