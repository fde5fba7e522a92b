#!/bin/sh
# Instructions per physics step of the benchmark rig through the engine and
# through Box2D alone on a copy of the same world, and their ratio
# (callgrind counts only the measured steps). Usage: bench/physics_ratio.sh [build dir] [steps]
set -e
build=${1:-build/release}
steps=${2:-1000}
out=$(mktemp -d)
for which in ours raw; do
    valgrind --tool=callgrind --collect-atstart=no --toggle-collect="*Measure*Steps*" \
        --callgrind-out-file="$out/cg.$which" "$build/bench/bench_physics_step" --fixed-steps="$steps" "$which" \
        >"$out/log.$which" 2>&1
    callgrind_annotate "$out/cg.$which" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1; exit}' >"$out/n.$which"
done
ours=$(cat "$out/n.ours"); raw=$(cat "$out/n.raw")
printf 'engine   %12d instr/step\nraw      %12d instr/step\nratio    %12s\n' $((ours / steps)) $((raw / steps)) \
    "$(awk -v a="$ours" -v b="$raw" 'BEGIN { printf "%.3f", a / b }')"
rm -rf "$out"
