#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts Tavlo. Without a display, Tavlo runs
# under Xvfb for a few seconds and a screenshot is saved to build/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh
APP="$PWD/build/bin/Tavlo"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$APP" "$@"
fi

# Only a screenshot: Tavlo starts in a home of its own, so it neither meets a Tavlo the user
# runs nor changes the user's settings and work folders.
SANDBOX="$(mktemp -d)"
trap 'rm -rf "$SANDBOX"' EXIT
mkdir -m 700 "$SANDBOX/run" "$SANDBOX/home" "$SANDBOX/config" "$SANDBOX/state" "$SANDBOX/cache"
export HOME="$SANDBOX/home" XDG_RUNTIME_DIR="$SANDBOX/run" XDG_CONFIG_HOME="$SANDBOX/config"
export XDG_STATE_HOME="$SANDBOX/state" XDG_CACHE_HOME="$SANDBOX/cache"

SHOT="$PWD/build/screenshot.png"
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    "$1" "${@:3}" &
    pid=$!
    sleep "${TAVLO_SHOT_DELAY:-4}"
    import -window root "$2"
    if kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid"
    fi
    wait "$pid" || true
' _ "$APP" "$SHOT" "$@"
echo "No display: Tavlo ran under Xvfb; screenshot saved to $SHOT"
