#!/usr/bin/env bash
# Whole-process figures of the release build, each beside the bare SDL program's
# (bench/floor/bare_sdl) measured in the same run:
#   CPU at rest    the title and a level left alone, against the bare program presenting a
#                  window-sized picture at 60 frames a second and drawing nothing
#   memory         peak resident size: headless in a level; in a window, the game's own
#                  (its peak minus the bare program's on the same renderer)
#   sound          each Ogg Vorbis sound against the PCM rendering it was encoded from: the
#                  difference's RMS relative to the sound's own, in dB
# Run from the repository after a release build, under a display:
#   xvfb-run -a -s "-screen 0 1280x1024x24" bench/whole_process.sh
# Mesa's llvmpipe renders on as many threads as there are cores, whose spinning makes a
# loaded machine's CPU figures wander; LP_NUM_THREADS=0 (the default here) draws on the
# program's own thread, for figures that hold still.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
game=$build/glimmerly
bare=$build/bare_sdl
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
warm=${WARM:-4} span=${SPAN:-6}
docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT

# Percent of a core a command spends from WARM seconds after its start, over SPAN seconds.
cpu() {
    "$@" >/dev/null 2>&1 &
    local pid=$! hz
    hz=$(getconf CLK_TCK)
    sleep "$warm"
    local t0 s0 t1 s1
    t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    s0=$(date +%s.%N)
    sleep "$span"
    t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    s1=$(date +%s.%N)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v a="$t0" -v b="$t1" -v s="$s0" -v e="$s1" -v hz="$hz" 'BEGIN { printf "%.1f", (b - a) / hz / (e - s) * 100 }'
}

# Peak resident KiB of a command run for SECONDS.
peak() {
    local seconds=$1
    shift
    { /usr/bin/time -f "%M" timeout -s TERM "$seconds" "$@" 2>&1 >/dev/null || true; } | tail -1
}

if [ -n "${DISPLAY:-}" ]; then
    "$game" --documents "$docs" >/dev/null 2>&1 & first=$!
    sleep "$warm"; kill "$first"; wait "$first" 2>/dev/null || true  # the documents' first start
    floor60=$(cpu "$bare" --fps 60 --for 60 --picture)
    floorRest=$(cpu "$bare" --for 60)
    title=$(cpu "$game" --documents "$docs")
    tutorial=$(cpu "$game" --documents "$docs" --level 1)
    level=$(cpu "$game" --documents "$docs" --level 12)
    echo "cpu at rest (% of a core): title $title, level 1 (its tutorial's pointer) $tutorial, level 12 $level;" \
        "bare SDL picture at 60 fps $floor60, at rest $floorRest"
    gameWindow=$(peak $((warm + 2)) "$game" --documents "$docs" --level 12)
    bareWindow=$(peak $((warm + 2)) "$bare" --fps 60 --for 60 --picture)
    echo "window memory (KiB): game $gameWindow, bare SDL $bareWindow, the game's own $((gameWindow - bareWindow))"
fi

script=$(mktemp)
printf '{"cmd":"step","ms":3000}\n{"cmd":"state"}\n' >"$script"
headless=$(/usr/bin/time -f "%M" "$game" --headless --documents "$docs" --level 12 --script "$script" 2>&1 >/dev/null | tail -1)
rm -f "$script"
echo "headless memory in a level (KiB): $headless"

for ogg in "$build"/resources/sounds/*.ogg; do
    name=$(basename "$ogg" .ogg)
    wav=$build/rendered_sounds/$name.wav
    [ -f "$wav" ] || continue
    decoded=$(mktemp --suffix=.wav)
    sox "$ogg" "$decoded"
    diff=$(sox -m -v 1 "$wav" -v -1 "$decoded" -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }')
    own=$(sox "$wav" -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }')
    rm -f "$decoded"
    awk -v n="$name" -v d="$diff" -v o="$own" 'BEGIN { printf "sound %s: difference %.1f dB of the signal\n", n, 20 * log(d / o) / log(10) }'
done
