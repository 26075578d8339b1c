#!/usr/bin/env bash
# Draws with every tool in a real Tavlo under Xvfb (1920x1080) with xdotool and saves
# screenshots: docs/drawing-tools.png and docs/paper-<name>.png. Tools are picked with the
# canvas's debug keys (TAVLO_DEBUG_KEYS=1), which stay put where palette pictures might move.
# Usage: scripts/shots-drawing.sh [output folder]   (default: docs)
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="$(realpath "${1:-docs}")"
APP="$PWD/build/bin/Tavlo"
[ -x "$APP" ] || { echo "build first: ./scripts/build.sh" >&2; exit 1; }

# A home, settings, state, cache and runtime folders of our own: no settings, lock or work folder
# is shared with the developer's Tavlo.
SANDBOX="$(mktemp -d)"
trap 'rm -rf "$SANDBOX"' EXIT
mkdir -m 700 "$SANDBOX/run" "$SANDBOX/home" "$SANDBOX/config" "$SANDBOX/state" "$SANDBOX/cache"
convert -size 480x320 gradient:'#2a7fd4'-'#e8f4ff' -fill '#f5c400' -draw 'circle 360,90 400,90' \
    -fill '#3c8d2f' -draw 'polygon 0,320 140,170 260,260 360,190 480,320' "$SANDBOX/picture.png"

export OUT APP SANDBOX
# The session script is a file: programs started from a script read on stdin could eat it.
cat >"$SANDBOX/session.sh" <<'EOF'
set -euo pipefail
export HOME="$SANDBOX/home" XDG_RUNTIME_DIR="$SANDBOX/run" XDG_CONFIG_HOME="$SANDBOX/config"
export XDG_STATE_HOME="$SANDBOX/state" XDG_CACHE_HOME="$SANDBOX/cache"
export TAVLO_DEBUG_KEYS=1 TAVLO_DEBUG_PICTURE="$SANDBOX/picture.png"
"$APP" &
pid=$!
sleep 4
win=$(xdotool search --sync --onlyvisible --name Tavlo | head -1)
xdotool windowfocus --sync "$win" || true
key() { xdotool key --window "$win" "$@"; sleep 0.2; }
# A stroke through the given points, with moves of a few pixels as a hand makes them.
stroke() {
    local first=1 px py p
    for p in "$@"; do
        local x=${p%,*} y=${p#*,}
        if [ $first = 1 ]; then
            xdotool mousemove "$x" "$y" mousedown 1
            first=0
        else
            local steps=12 i
            for ((i = 1; i <= steps; i++)); do
                xdotool mousemove $((px + (x - px) * i / steps)) $((py + (y - py) * i / steps))
            done
        fi
        px=$x py=$y
    done
    xdotool mouseup 1
    sleep 0.2
}
width() { local i; for ((i = 0; i < $1; i++)); do key w; done; }
# The colour key steps through the table; `cur` follows it (the settings start at black).
cur=0
colour() { local i; for ((i = 0; i < $1; i++)); do key c; done; cur=$(((cur + $1) % 16)); }
setcolour() { colour $((($1 - cur + 16) % 16)); }

# Free pen, width 4, in navy: a wave and a spiral.
key 1; width 3; colour 4
stroke 120,200 200,140 280,220 360,140 440,220 520,160
stroke 700,180 760,140 820,180 800,240 720,250 680,190 720,120 820,110 880,180
# Brush pen in black: a fast flourish and a slow one.
key 2; colour 12
stroke 120,340 260,300 420,380 560,320
stroke 700,330 720,360 750,380 790,385 830,370 860,340
# Transparent free pen (highlighter) in yellow, width 10, over the wave.
key 1; key t; colour 11; width 6
stroke 110,190 540,190
key t; width 4
# Figures in red, width 4: line, rectangles, ellipses, arrows.
colour 14
key 3; stroke 1000,120 1300,220
key 4; stroke 1000,280 1200,420
key 5; stroke 1250,280 1420,420
key 6; stroke 1000,470 1200,620
key 7; stroke 1250,470 1420,620
key 8; stroke 1500,150 1800,150
key 9; stroke 1500,260 1800,420
# Transparent figures in blue.
colour 3; key t
key 5; stroke 1480,480 1700,640
key 7; stroke 1600,540 1820,700
key t
# A line of 10 px makes nothing; one of 11 px a short line.
key 3; stroke 1000,700 1010,710; stroke 1000,740 1011,740
# A picture placed at the press.
key 0; stroke 140,520 140,520
# Click dots of the free pen, in black.
key 1; colour 4
for x in 700 740 780 820; do stroke $x,600 $x,600; done
sleep 0.5
import -window root "$OUT/drawing-tools.png"
# A rubber band while the ellipse is dragged: on the screen only, over the drawing.
key 6
xdotool mousemove 560 560 mousedown 1
for ((i = 1; i <= 20; i++)); do xdotool mousemove $((560 + 30 * i)) $((560 + 12 * i)); done
sleep 0.3
import -window root "$OUT/drawing-rubberband.png"
xdotool mouseup 1
sleep 0.3

# Every paper on a note of its own, written on in a colour that suits it.
names=(plain blackboard music english manuscript graph)
inks=(4 15 0 12 9 2)
for p in 1 2 3 4 5 6; do
    xdotool key --window "$win" "F$p"
    sleep 0.8
    setcolour "${inks[$((p - 1))]}"
    key 1
    stroke 300,300 420,260 540,330 660,280 780,300
    key 9
    stroke 900,420 1300,300
    sleep 0.3
    import -window root "$OUT/paper-${names[$((p - 1))]}.png"
done
# A modified document makes Tavlo ask about saving when it is told to end: the question is
# not answered here.
kill -TERM $pid
for ((i = 0; i < 30; i++)); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -KILL $pid 2>/dev/null || true
wait $pid || true
EOF
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$SANDBOX/session.sh" </dev/null
echo "Screenshots in $OUT"
