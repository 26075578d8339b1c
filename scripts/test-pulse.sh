#!/usr/bin/env bash
# A private PulseAudio server for the tests: a null sink as the speakers, a source remapped from
# its monitor as the microphone, and a silent stream kept playing into the sink so that its
# monitor never misses a moment. Started and stopped by its process id; nothing of the user's own
# sound server is touched.
#   eval "$(scripts/test-pulse.sh start DIR)"   # prints PULSE_SERVER=... and TAVLO_PULSE_PID=...
#   scripts/test-pulse.sh stop DIR
set -euo pipefail
cmd=${1:-}; dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }

stop() {
    for f in "$dir/silence.pid" "$dir/pulse.pid"; do
        [ -f "$f" ] || continue
        pid=$(cat "$f")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        rm -f "$f"
    done
}

case "$cmd" in
stop) stop; exit 0 ;;
start) ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac

command -v pulseaudio >/dev/null || { echo "test-pulse: pulseaudio is not installed" >&2; exit 1; }
mkdir -p "$dir/runtime" "$dir/state"
chmod 700 "$dir" "$dir/runtime"
stop
socket="$dir/runtime/native"
cat >"$dir/default.pa" <<PA
load-module module-native-protocol-unix auth-anonymous=1 socket=$socket
load-module module-null-sink sink_name=speakers sink_properties=device.description=Speakers
load-module module-remap-source source_name=microphone master=speakers.monitor source_properties=device.description=Microphone
set-default-sink speakers
set-default-source microphone
PA
flags=(-n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=file:"$dir/pulse.log"
       -F "$dir/default.pa" --use-pid-file=no)
# As root the server must be told that it runs for this session only.
[ "$(id -u)" -eq 0 ] && flags+=(--system=no --disallow-module-loading=no)
# The server and the helpers below keep their own files (cookie, state) in the folder, never in
# the real home.
mkdir -p "$dir/home"
export PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state" HOME="$dir/home"
pulseaudio "${flags[@]}" >/dev/null 2>&1 &
echo $! >"$dir/pulse.pid"
export PULSE_SERVER="unix:$socket"
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
if ! pactl info >/dev/null 2>&1; then
    echo "test-pulse: the server did not start; see $dir/pulse.log" >&2
    stop
    exit 1
fi
# The silent stream that keeps the monitor running.
pacat --playback --raw --format=s16le --rate=48000 --channels=2 --device=speakers --latency-msec=20 \
    </dev/zero >/dev/null 2>&1 &
echo $! >"$dir/silence.pid"
# The sink settles its block size with the first short-latency stream (which can wait seconds);
# a short one played to its end here spares the tests that wait.
head -c 9600 /dev/zero | timeout 10 pacat --playback --raw --format=s16le --rate=48000 \
    --channels=2 --device=speakers --latency-msec=20 >/dev/null 2>&1 || true
echo "export PULSE_SERVER=unix:$socket TAVLO_PULSE_PID=$(cat "$dir/pulse.pid")"
