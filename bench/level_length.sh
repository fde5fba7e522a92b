#!/bin/sh
# Instructions per frame of a headless level at 1x, 5x and 10x the length of
# forest01 (callgrind counts only the measured frames, so the figure repeats
# run to run). Usage: bench/level_length.sh [build dir] [frames]
set -e
build=${1:-build/release}
frames=${2:-120}
out=$(mktemp -d)
printf '%-8s %16s\n' length 'instr/frame'
for n in 1 5 10; do
    valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredFrames*' \
        --callgrind-out-file="$out/cg.$n" "$build/bench/bench_level_length" --repeat "$n" --frames "$frames" \
        >"$out/log.$n" 2>&1
    total=$(callgrind_annotate "$out/cg.$n" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1; exit}')
    printf '%-8s %16d\n' "${n}x" $((total / frames))
done
rm -rf "$out"
