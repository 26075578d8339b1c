#!/usr/bin/env bash
# A private PulseAudio server for the tests: a null sink, a source remapped from its monitor as the
# microphone (what is played into the sink is what the microphone hears), and a silent stream kept
# playing into the sink, without which the monitor misses the first moments of a sound.
#   scripts/test-pulse.sh start FOLDER   starts it (or finds it running) and prints
#                                        "export PULSE_SERVER=unix:FOLDER/native"
#   scripts/test-pulse.sh stop FOLDER    stops what start started, by the PIDs it wrote
# The socket is in FOLDER, which only the caller can reach; anonymous access is limited to it.
set -euo pipefail
cmd="${1:-}"
dir="${2:-}"
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop FOLDER" >&2; exit 2; }

stop() {
    for f in "$dir/silence.pid" "$dir/pulse.pid"; do
        if [ -f "$f" ]; then
            kill "$(cat "$f")" 2>/dev/null || true
            rm -f "$f"
        fi
    done
}

case "$cmd" in
stop)
    stop
    exit 0
    ;;
start) ;;
*)
    echo "usage: $0 start|stop FOLDER" >&2
    exit 2
    ;;
esac

command -v pulseaudio >/dev/null || { echo "pulseaudio is not installed" >&2; exit 1; }
mkdir -p -m 700 "$dir" "$dir/run" "$dir/home"
server="unix:$dir/native"
if [ -f "$dir/pulse.pid" ] && kill -0 "$(cat "$dir/pulse.pid")" 2>/dev/null; then
    echo "export PULSE_SERVER=$server"
    exit 0
fi
stop
# Its own home and runtime folder: the server never reads or writes the user's configuration.
HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/home/.config" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm \
    --log-target="file:$dir/pulse.log" \
    --load="module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
    --load="module-null-sink sink_name=tavlo_null" \
    --load="module-remap-source master=tavlo_null.monitor source_name=tavlo_mic" \
    </dev/null >/dev/null 2>&1 &
echo $! >"$dir/pulse.pid"
for _ in $(seq 50); do
    PULSE_SERVER="$server" pactl info >/dev/null 2>&1 && break
    sleep 0.1
done
if ! PULSE_SERVER="$server" pactl info >/dev/null 2>&1; then
    echo "the test sound server did not start (see $dir/pulse.log)" >&2
    stop
    exit 1
fi
PULSE_SERVER="$server" pactl set-default-sink tavlo_null
PULSE_SERVER="$server" pactl set-default-source tavlo_mic
# A short latency for the silent stream: the null sink works in blocks of its streams' longest
# latency, and a stream that asked for seconds makes every other one wait that long to start.
PULSE_SERVER="$server" pacat --playback --raw --latency-msec=20 /dev/zero </dev/null >/dev/null 2>&1 &
echo $! >"$dir/silence.pid"
# The sink settles its block size with the first short-latency stream, which can wait seconds;
# a short one played to its end here spares the tests that wait.
head -c 9600 /dev/zero | PULSE_SERVER="$server" timeout 10 pacat --playback --raw \
    --latency-msec=20 >/dev/null 2>&1 || true
echo "export PULSE_SERVER=$server"
