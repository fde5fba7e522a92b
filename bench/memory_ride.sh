#!/bin/sh
# Peak memory (RSS) of a ride, with Mesa's software renderer drawing every
# frame at 1280x720 and the sound mixed, and of the same ride with nothing
# drawn. With --heap the drawn ride runs again under heaptrack, which prints
# the heap's share of the memory and its largest users.
#
#   bench/memory_ride.sh [--heap] [level] [seconds]
# The tool is build/release/quarrix-tool unless QX_TOOL names another.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tool=${QX_TOOL:-$here/../build/release/quarrix-tool}
heap=0
if [ "${1:-}" = "--heap" ]; then heap=1; shift; fi
level=${1:-forest01}
seconds=${2:-30}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null} SDL_VIDEODRIVER=offscreen
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Tools from before --audio mixed sound in every run.
audio=
if "$tool" run --help 2>/dev/null | grep -q -- --audio; then audio=--audio; fi

peak() {  # peak RSS in MB of the command
    /usr/bin/time -f %M -o "$tmp/rss" "$@" >/dev/null 2>"$tmp/err" || { cat "$tmp/err" >&2; exit 1; }
    awk '{ printf "%.1f", $1 / 1024 }' "$tmp/rss"
}

drawn=$(peak "$tool" run --level "$level" --autopilot --seconds "$seconds" $audio --screenshot "$tmp/last.png")
plain=$(peak "$tool" run --level "$level" --autopilot --seconds "$seconds")
echo "peak RSS riding $level (${seconds} s at most):"
echo "  drawn (llvmpipe, 1280x720) and mixed: $drawn MB"
echo "  --no-render (tool run):               $plain MB"
if [ "$heap" = 1 ]; then
    heaptrack -o "$tmp/heap" "$tool" run --level "$level" --autopilot --seconds "$seconds" $audio \
        --screenshot "$tmp/last.png" >/dev/null 2>&1
    heaptrack_print "$tmp"/heap.*zst > "$tmp/heap.txt" 2>/dev/null
    peakheap=$(sed -n 's/^peak heap memory consumption: //p' "$tmp/heap.txt")
    echo "  heap at its peak (heaptrack):         $peakheap of $drawn MB"
    echo "  largest heap users at the peak:"
    sed -n '/^PEAK MEMORY CONSUMERS/,/^MOST TEMPORARY/p' "$tmp/heap.txt" |
        grep -E '^[0-9.]+[KMG]? peak memory consumed' -A1 | grep -v -- '--' | paste - - |
        sed -E 's/ peak memory consumed over [0-9]+ calls from//; s/\t +/  /' | head -8 | sed 's/^/    /'
fi
