#!/usr/bin/env bash
# Installs what Velto needs, builds it and starts the editor with the given
# arguments. Without a display it starts a virtual one (Xvfb) and says so.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
build_dir=${VELTO_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${VELTO_BUILD_TYPE:-Release} ${VELTO_CMAKE_ARGS:-}
cmake --build "$build_dir" -j "$(nproc)" --target velto

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display found; starting a virtual display (Xvfb) for Velto." >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build_dir/src/program/velto" "$@"
fi
exec "$build_dir/src/program/velto" "$@"
