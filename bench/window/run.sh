#!/usr/bin/env bash
# Opens large documents in the real editor and in FeatherPad side by side on a
# virtual display and prints what a user waits for: the text shown, the first
# and every further keystroke painted, Enter near the start, Ctrl+A and
# Ctrl+End, and peak memory.
#   bench/window/run.sh [--sizes 1,10,20,50,100] [--rounds N] [--rtf-sizes 1,2,4,8] [--repeat 3]
# Needs a built tree in build/ (./test.sh or cmake --build build).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"

packages=(featherpad libxtst-dev libxext-dev libx11-dev xvfb openbox g++)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

out="$root/build/bench/window"
mkdir -p "$out"
if [[ ! -x "$out/xprobe" || "$here/xprobe.cpp" -nt "$out/xprobe" ]]; then
  g++ -std=c++20 -O2 -Wall -o "$out/xprobe" "$here/xprobe.cpp" -lXtst -lXext -lX11
fi
exec python3 "$here/bench_window.py" --probe "$out/xprobe" --velto "$root/build/src/program/velto" \
  --work "$out/files" "$@"
