#!/usr/bin/env bash
# Fails when a source file includes a folder above its own layer. Layers,
# lowest first; tools/ and tests/ may include anything.
set -u
cd "$(dirname "$0")/.."
layers=(core graphics sound physics race frontend dialog app)
rank() { local i; for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done; echo -1; }
bad=0
for dir in "${layers[@]}"; do
  own=$(rank "$dir")
  while IFS=: read -r file line text; do
    target=$(sed -E 's@.*#include "([a-z]+)/.*@\1@' <<<"$text")
    r=$(rank "$target")
    if [ "$r" -gt "$own" ]; then
      echo "$file:$line: $dir/ includes $target/, a layer above it"
      bad=1
    fi
  done < <(grep -rnE '^\s*#\s*include "[a-z]+/' "$dir" --include='*.h' --include='*.cpp' || true)
done
[ "$bad" = 0 ] && echo "layers: every include points down"
exit "$bad"
