#!/bin/sh
# Plays a new player's first session in a real X window (Xvfb) and takes a
# picture after every step: the first level driven with the arrow keys, its
# end screen, the menu, the rewards, the garage and an upgrade, another level,
# a vehicle bought, the dressing room and a run started.
#
#   scripts/menu-pass.sh [mouse|keys] [OUT_DIR] [BUILD_DIR]
#
# "mouse" clicks the buttons; "keys" uses only arrows, Return and Escape, as
# a game pad or a TV remote would. Pictures land in OUT_DIR (default
# /tmp/quarrix-menu-pass-MODE), with the game's log in OUT_DIR/game.log.
# Needs xvfb, xdotool and imagemagick. The profile is fresh (a temporary
# XDG_DATA_HOME); the game runs offline.
set -eu
MODE=${1:-mouse}
OUT=${2:-/tmp/quarrix-menu-pass-$MODE}
BUILD=${3:-build/release}
DISPLAY_NUMBER=${QX_DISPLAY:-:7}
GAME=$BUILD/quarrix
[ -x "$GAME" ] || { echo "no game at $GAME (build the release preset first)" >&2; exit 1; }
mkdir -p "$OUT"
rm -f "$OUT"/*.png
DATA=$(mktemp -d)
CACHE=$(mktemp -d)

XVFB_PID=
if ! xdpyinfo -display "$DISPLAY_NUMBER" >/dev/null 2>&1; then
    Xvfb "$DISPLAY_NUMBER" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    sleep 1
fi
GAME_PID=
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$DATA" "$CACHE"
}
trap cleanup EXIT INT TERM
export DISPLAY=$DISPLAY_NUMBER

env -u QX_SERVER XDG_DATA_HOME="$DATA" XDG_CACHE_HOME="$CACHE" SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null \
    "$GAME" --width 1280 --height 720 --fps 30 --seed 1 >"$OUT/game.log" 2>&1 &
GAME_PID=$!

STEP=0
shot() {  # shot NAME: a picture of the whole screen
    STEP=$((STEP + 1))
    import -window root "$OUT/$(printf %02d $STEP)_$1.png"
}
key() {  # key NAME [SECONDS_AFTER]
    xdotool key --clearmodifiers "$1"
    sleep "${2:-0.6}"
}
hold() {  # hold NAME SECONDS
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}
click() {  # click X Y [SECONDS_AFTER]: window pixels from the top left
    xdotool mousemove "$1" "$2" click 1
    sleep "${3:-0.8}"
}

# The window comes up and the intro takes the player into the first level.
for _ in $(seq 1 60); do
    xdotool search --name Quarrix >/dev/null 2>&1 && break
    sleep 0.5
done
WINDOW=$(xdotool search --name Quarrix | head -n 1)
xdotool windowmove "$WINDOW" 0 0 windowfocus "$WINDOW" 2>/dev/null || true
sleep 8
shot first-level

# Drive: gas in bursts, easing off so the car does not flip, until the run ends.
for _ in $(seq 1 30); do
    hold Right 1.6
    sleep 0.3
    grep -q 'run ended\|Run ended\|game over' "$OUT/game.log" 2>/dev/null && break
done
sleep 5
shot end-screen

mouse_pass() {
    click 1060 560 6   # NEXT, bottom right of the end screen
    shot menu-next-level
    key Escape 1       # close the next level's summary
    click 1157 206 2   # REWARDS
    shot rewards
    key Escape 1.5
    click 291 278 1.5  # the first level of the page
    shot level-summary
    click 640 488 2    # PLAY
    shot vehicles
    click 610 604 2    # SELECT
    shot garage
    click 909 159 1.5  # the engine's +
    shot purchase
    click 640 472 1.5  # BUY
    shot upgraded
    click 62 58 1.5    # back to the vehicles
    click 990 340 1.5  # the next card
    shot next-vehicle
    # A first session cannot afford it yet: the card shows its price and no
    # SELECT (with the coins, SELECT opens the purchase dialog).
    shot vehicle-price
    click 56 340 1.5   # the previous card
    click 610 604 2    # SELECT
    shot garage-again
    click 460 645 5    # DRIVER: the dressing room
    shot dressing-room
    click 1010 620 1   # a look
    shot new-look
    key Escape 6
    shot back-in-menu
    key Return 1.5
    key Return 1.5
    key Return 1.5
    shot garage-before-start
    click 860 645 10   # START
    shot run
}

# Only arrows, Return and Escape, as a pad or a remote.
keys_pass() {
    key Escape 6       # the end screen's Escape: vehicle selection (Return would press the focused NEXT)
    shot vehicles
    key Return 2       # SELECT
    shot garage
    for _ in 1 2 3 4; do key Up 0.4; done
    shot upgrade-focused
    key Return 1.5
    shot purchase
    key Return 1.5
    shot upgraded
    key Escape 1.5
    key Escape 1.5
    shot worlds-summary
    key Escape 1
    key Right 0.5
    shot next-level-focused
    key Return 1.5
    key Return 1.5
    shot vehicles-again
    key Right 0.8
    shot next-vehicle-price
    key Left 0.8
    key Return 1.5
    shot garage-again
    key Left 0.5
    shot driver-focused
    key Return 5
    shot dressing-room
    key Right 0.5
    key Return 1
    shot new-look
    key Escape 6
    shot back-in-menu
    key Return 1.5
    key Return 1.5
    key Return 1.5
    shot garage-before-start
    key Return 10
    shot run
}

if [ "$MODE" = mouse ]; then mouse_pass; else keys_pass; fi
echo "pictures in $OUT"
