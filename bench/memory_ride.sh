#!/bin/sh
# Peak memory (RSS) of a ride, with Mesa's software renderer drawing every
# frame at 1280x720 and the sound mixed, and of the same ride with nothing
# drawn; beside them the floor: bench/memory_floor/floor.c, the least program
# that opens the same window on the same driver, compiles one shader and
# draws a quad. Drawn rides and the floor run twice each: with Mesa's on-disk
# shader cache empty (a player's first launch) and warm (every later launch,
# filled by one unmeasured run before). With --heap the warm drawn ride runs
# again under heaptrack, which prints the heap's share of the memory and its
# largest users. A third warm drawn ride is sampled every 50 ms to tell the
# loading peak, the ride itself and its end (picture, screenshot) apart.
#
#   bench/memory_ride.sh [--heap] [level] [seconds]
# The tool is build/release/quarrix-tool unless QX_TOOL names another.
# Needs a C compiler and pkg-config (the floor is built here, as it is tiny).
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
cold() {  # the command with an empty shader cache of its own
    dir=$(mktemp -d "$tmp/cold.XXXXXX")
    MESA_SHADER_CACHE_DIR=$dir peak "$@"
}
warm() {  # the command once to fill a shader cache, then measured with it
    dir=$(mktemp -d "$tmp/warm.XXXXXX")
    MESA_SHADER_CACHE_DIR=$dir "$@" >/dev/null 2>&1 || true
    MESA_SHADER_CACHE_DIR=$dir peak "$@"
}

ride="$tool run --level $level --autopilot --seconds $seconds $audio --screenshot $tmp/last.png"
floor=
if cc -O2 -o "$tmp/floor" "$here/memory_floor/floor.c" $(pkg-config --cflags --libs sdl2 glesv2) 2>"$tmp/cc"; then
    floor="$tmp/floor 1280 720 300"
else
    echo "memory_ride: the floor program does not build:" >&2; cat "$tmp/cc" >&2
fi

phases() {  # RSS of the command sampled every 50 ms: loading, steady ride, end
    "$@" >/dev/null 2>"$tmp/err" &
    pid=$!
    : > "$tmp/samples"
    while kill -0 "$pid" 2>/dev/null; do
        awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" >> "$tmp/samples" 2>/dev/null || true
        sleep 0.05
    done
    wait "$pid" || { cat "$tmp/err" >&2; exit 1; }
    # 20 samples a second: the first second is loading, the last half second
    # the end of the ride (its picture and the saved screenshot).
    awk '{ v[NR] = $1 / 1024 }
        END {
            for (i = 1; i <= NR; i++) { if (i <= 20 && v[i] > load) load = v[i]
                                        if (i > 20 && i <= NR - 10 && v[i] > ride) ride = v[i]
                                        if (i > NR - 10 && v[i] > end) end = v[i] }
            printf "loading (first second) %.1f MB, riding %.1f MB, end of the ride %.1f MB", load, ride, end
        }' "$tmp/samples"
}

drawn_cold=$(cold $ride)
drawn_warm=$(warm $ride)
plain=$(peak "$tool" run --level "$level" --autopilot --seconds "$seconds")
echo "peak RSS riding $level (${seconds} s at most):"
echo "  drawn (llvmpipe, 1280x720) and mixed, shader cache empty: $drawn_cold MB"
echo "  drawn (llvmpipe, 1280x720) and mixed, shader cache warm:  $drawn_warm MB"
echo "  --no-render (tool run):                                   $plain MB"
dir=$(mktemp -d "$tmp/phase-cache.XXXXXX")
MESA_SHADER_CACHE_DIR=$dir $ride >/dev/null 2>&1 || true
echo "  drawn, shader cache warm, by phase (sampled): $(MESA_SHADER_CACHE_DIR=$dir phases $ride)"
if [ -n "$floor" ]; then
    echo "  floor (window, one shader, one quad), shader cache empty: $(cold $floor) MB"
    echo "  floor (window, one shader, one quad), shader cache warm:  $(warm $floor) MB"
fi
if [ "$heap" = 1 ]; then
    dir=$(mktemp -d "$tmp/heap-cache.XXXXXX")
    MESA_SHADER_CACHE_DIR=$dir $ride >/dev/null 2>&1 || true
    MESA_SHADER_CACHE_DIR=$dir heaptrack -o "$tmp/heap" $ride >/dev/null 2>&1
    heaptrack_print "$tmp"/heap.*zst > "$tmp/heap.txt" 2>/dev/null
    peakheap=$(sed -n 's/^peak heap memory consumption: //p' "$tmp/heap.txt")
    echo "  heap at its peak (heaptrack, shader cache warm):          $peakheap of $drawn_warm MB"
    # Each call site's own peak (they need not coincide); an address with no
    # symbol is named by its library ("??" when heaptrack knows none).
    echo "  largest heap users (each at its own peak):"
    sed -n '/^PEAK MEMORY CONSUMERS/,/^MOST TEMPORARY/p' "$tmp/heap.txt" | awk '
        /^[0-9.]+[KMG]? peak memory consumed over/ {
            size = $1; getline; where = $0
            if (where ~ /^0x/) { getline; sub(/^ *in /, ""); n = split($0, part, "/"); where = "(" part[n] ")" }
            printf "    %s\t%s\n", size, where
            if (++shown == 8) exit
        }'
fi
