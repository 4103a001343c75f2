#!/usr/bin/env bash
# Installs what Velto needs, builds it and runs every test offscreen.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
build_dir=${VELTO_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${VELTO_BUILD_TYPE:-Release} ${VELTO_CMAKE_ARGS:-}
cmake --build "$build_dir" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" || status=$?
exit $status
