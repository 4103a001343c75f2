#!/usr/bin/env bash
# Times the whole-process conversion of one generated 10 MB formatted RTF to
# plain text: Velto's converter against unrtf, AbiWord and LibreOffice, on the
# same file in one run, and prints each peer's time as a ratio of Velto's and
# Velto's peak memory against the file size.
#
#   bench/formats/compare_converters.sh [BUILD_DIR]      (default: build)
#
# The peers are installed here when missing (apt-get), never by the tests.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=$(cd "${1:-$root/build}" && pwd)
runs=${RUNS:-3}

bench="$build_dir/bench/formats/bench_formats"
if [ -x "$build_dir/src/program/velto" ]; then
  velto=("$build_dir/src/program/velto")
elif [ -x "$build_dir/src/convert/velto-convert" ]; then
  velto=("$build_dir/src/convert/velto-convert")
else
  echo "compare_converters: build velto (or velto-convert) and bench_formats in $build_dir first" >&2
  exit 1
fi
[ -x "$bench" ] || { echo "compare_converters: $bench is missing" >&2; exit 1; }

need=()
command -v unrtf >/dev/null || need+=(unrtf)
command -v abiword >/dev/null || need+=(abiword)
command -v soffice >/dev/null || need+=(libreoffice-writer)
[ -x /usr/bin/time ] || need+=(time)
command -v Xvfb >/dev/null || need+=(xvfb)
if [ ${#need[@]} -gt 0 ]; then
  echo "compare_converters: installing ${need[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# unrtf writes the pictures it finds into the current folder.
cd "$work"
sample="$work/sample.rtf"
QT_QPA_PLATFORM=offscreen "$bench" --write-sample-rtf "$sample" 2>/dev/null
size=$(stat -c %s "$sample")
echo "sample: $sample, $((size / 1024)) KiB"

# AbiWord wants a display even for conversions; it gets a private one that is
# started before any timing.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1

# best_of NAME OUTPUT COMMAND...: the fastest of $runs runs, with its peak RSS.
best_time=
best_rss=
best_of() {
  local name=$1 output=$2
  shift 2
  best_time=
  best_rss=
  for ((i = 0; i < runs; i++)); do
    rm -rf "$output"
    if ! /usr/bin/time -o "$work/time.txt" -f '%e %M' "$@" >/dev/null 2>&1; then
      echo "$name: failed" >&2
      return 1
    fi
    local stats
    stats=$(tail -1 "$work/time.txt")
    [ -e "$output" ] || { echo "$name: wrote no $output" >&2; return 1; }
    local t=${stats% *} rss=${stats#* }
    if [ -z "$best_time" ] || awk "BEGIN{exit !($t < $best_time)}"; then
      best_time=$t
      best_rss=$rss
    fi
  done
  printf '%-10s %8.2f s  peak %7.1f MiB  output %s bytes\n' "$name" "$best_time" \
    "$(awk "BEGIN{print $best_rss/1024}")" "$(stat -c %s "$output")"
}

mkdir -p "$work/velto" "$work/soffice" "$work/lo-profile"
# LibreOffice builds its profile on first start; that is not conversion time.
printf '{\\rtf1 warm}' >"$work/warm.rtf"
soffice -env:UserInstallation="file://$work/lo-profile" --headless --convert-to txt \
  --outdir "$work/soffice" "$work/warm.rtf" >/dev/null 2>&1 || true

best_of velto "$work/velto/sample.txt" env QT_QPA_PLATFORM=offscreen \
  "${velto[@]}" --convert-to txt --outdir "$work/velto" "$sample"
velto_time=$best_time
velto_rss=$best_rss

declare -A peer_time
best_of unrtf "$work/unrtf.txt" sh -c 'unrtf --text "$1" >"$2"' sh "$sample" "$work/unrtf.txt" &&
  peer_time[unrtf]=$best_time
best_of abiword "$work/abiword.txt" env DISPLAY="$display" \
  abiword --to=txt --to-name="$work/abiword.txt" "$sample" && peer_time[abiword]=$best_time
best_of soffice "$work/soffice/sample.txt" soffice -env:UserInstallation="file://$work/lo-profile" \
  --headless --convert-to txt --outdir "$work/soffice" "$sample" && peer_time[soffice]=$best_time

echo
echo "velto peak memory: $(awk "BEGIN{printf \"%.2f\", $velto_rss * 1024 / $size}") x the file size (goal: under 10)"
status=0
for peer in unrtf abiword soffice; do
  if [ -n "${peer_time[$peer]:-}" ]; then
    ratio=$(awk "BEGIN{printf \"%.2f\", ${peer_time[$peer]} / ($velto_time > 0 ? $velto_time : 0.01)}")
    verdict=$(awk "BEGIN{print (${peer_time[$peer]} > $velto_time) ? \"faster\" : \"NOT faster\"}")
    echo "$peer / velto: $ratio (velto is $verdict)"
  else
    echo "$peer: no result"
    status=1
  fi
done
exit $status
