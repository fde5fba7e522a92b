#!/bin/sh
# Memory over a long headless run: peak RSS of `quarrix --headless` after a
# short and a four times longer run, in the first level (a fresh install goes
# there) and in the main menu, and of a drawn `quarrix-tool run` ride pictured
# at 3 s and at 40 s. Flat memory shows as equal pairs.
#
#   bench/headless_growth.sh [frames]      (default 600, and 4x that)
# The programs are build/release/quarrix{,-tool} unless QX_GAME / QX_TOOL say otherwise.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
game=${QX_GAME:-$here/../build/release/quarrix}
tool=${QX_TOOL:-$here/../build/release/quarrix-tool}
short=${1:-600}
long=$((short * 4))
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

peak() {  # peak RSS in MB of the command
    /usr/bin/time -f %M -o "$tmp/rss" "$@" >/dev/null 2>"$tmp/err" || { tail -3 "$tmp/err" >&2; exit 1; }
    awk '{ printf "%7.1f", $1 / 1024 }' "$tmp/rss"
}
run() {  # frames [scene]
    rm -rf "$tmp/data" "$tmp/cache"
    if [ -n "${2:-}" ]; then set -- "$1" --scene "$2"; fi
    frames=$1; shift
    peak "$game" --headless --frames "$frames" --data-dir "$tmp/data" --cache-dir "$tmp/cache" "$@"
}

echo "peak RSS (MB)                 $short frames  $long frames"
echo "first level (fresh install)   $(run "$short")     $(run "$long")"
echo "main menu                     $(run "$short" Main)     $(run "$long" Main)"
ride() { SDL_VIDEODRIVER=offscreen peak "$tool" run --level forest01 --autopilot --seconds "$1" --screenshot "$tmp/ride.png"; }
echo "drawn ride, forest01          $(ride 3) (3 s)  $(ride 40) (40 s)"
