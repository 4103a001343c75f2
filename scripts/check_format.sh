#!/usr/bin/env bash
# Fails when a C++ source differs from what clang-format makes of it with the
# project's .clang-format. Fix with: scripts/check_format.sh --fix
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' \
                                     'bench/*.h' 'bench/*.cpp' 2>/dev/null ||
                     find src tests bench -name '*.h' -o -name '*.cpp')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i --style=file "${files[@]}"
  exit 0
fi
clang-format --dry-run --Werror --style=file "${files[@]}"
echo "check_format: ${#files[@]} files as .clang-format has them"
