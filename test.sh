#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh

# Every test program runs in a home of its own (tests/TestHome.h). Should one ever reach the real
# home, the user's settings or lessons change unseen; so what Tavlo keeps there is listed before
# and after the run, and the run fails on any difference.
absolute_or() { if [[ ${1:-} == /* ]]; then echo "$1"; else echo "$2"; fi; }
CONFIG_HOME=$(absolute_or "${XDG_CONFIG_HOME:-}" "$HOME/.config")
STATE_FOLDER=$(absolute_or "${XDG_STATE_HOME:-}" "$HOME/.local/state")/tavlo

# The desktop's Documents folder, found as Qt finds it.
documents_folder() {
    local dir=""
    if [ -r "$CONFIG_HOME/user-dirs.dirs" ]; then
        dir=$(sed -n 's/^XDG_DOCUMENTS_DIR="\(.*\)"$/\1/p' "$CONFIG_HOME/user-dirs.dirs" | tail -1)
        dir=${dir/#\$HOME/$HOME}
    fi
    absolute_or "$dir" "$HOME/Documents"
}
SETTINGS_FOLDER="$(documents_folder)/Tavlo 4"

# A Tavlo (or player) in use holds its lock: flock, seen in /proc/locks by the lock file's inode.
instance_running() {
    local runtime lock inode
    for runtime in "${XDG_RUNTIME_DIR:-}" "${TMPDIR:-/tmp}/tavlo-$(id -u)"; do
        [ -n "$runtime" ] || continue
        for lock in "$runtime/Tavlo 4.lock" "$runtime/TavloPlayer 4.lock"; do
            [ -f "$lock" ] || continue
            inode=$(stat -c %i "$lock")
            grep -q ":$inode " /proc/locks 2>/dev/null && return 0
        done
    done
    return 1
}

# One line per entry: the path, then its type, and size and time of change for what is not a
# folder (a folder's own time changes with every entry made in it; the entries show that).
# The work folders ($tmp_...) of a Tavlo in use change while the developer works and are left out.
home_listing() {
    local skip=(-false)
    if instance_running; then skip=(-path "$STATE_FOLDER/\$tmp_*"); fi
    local entry=(\( -type d -printf '%p\td\n' \) -o -printf '%p\t%y %s %T@\n')
    {
        find "$SETTINGS_FOLDER" "${entry[@]}" 2>/dev/null || true
        find "$CONFIG_HOME" -mindepth 1 \( -ipath "$CONFIG_HOME/tavlo*" -o \
            -path "$CONFIG_HOME/QtProject.conf" \) \( "${entry[@]}" \) 2>/dev/null || true
        find "$STATE_FOLDER" \( "${skip[@]}" -prune \) -o \( "${entry[@]}" \) 2>/dev/null || true
    } | LC_ALL=C sort -t $'\t' -k1,1
}

# A private sound server for the recording and playback tests, unless the caller gives one.
if [ -z "${PULSE_SERVER:-}" ]; then
    PULSE_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tavlo-pulse.XXXXXX")
    trap './scripts/test-pulse.sh stop "$PULSE_DIR"; rm -rf "$PULSE_DIR"' EXIT
    if pulse_env=$(./scripts/test-pulse.sh start "$PULSE_DIR"); then
        eval "$pulse_env"
        export PULSE_SERVER
    else
        echo "test.sh: no test sound server; the tests that need one skip" >&2
    fi
fi

before=$(home_listing)
status=0
(cd build && ctest --output-on-failure --timeout 300 -j "$(nproc)") || status=$?
after=$(home_listing)

changes=$(LC_ALL=C join -t $'\t' -a 1 -a 2 -e '-' -o 0,1.2,2.2 \
    <(printf '%s\n' "$before" | sed '/^$/d') <(printf '%s\n' "$after" | sed '/^$/d') |
    awk -F '\t' '$2 != $3 { print ($2 == "-" ? "created" : $3 == "-" ? "removed" : "changed") ": " $1 }')
if [ -n "$changes" ]; then
    echo "test.sh: the tests touched the real home ($HOME):" >&2
    sed 's/^/  /' <<<"$changes" >&2
    echo "  (a Tavlo closed during the run writes its settings too)" >&2
    exit 1
fi
exit "$status"
