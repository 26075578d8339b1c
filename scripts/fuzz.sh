#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer in
# build-fuzz/, writes their seeds with the project's own writers and runs each target.
#
#   scripts/fuzz.sh [SECONDS] [TARGET ...]
#   scripts/fuzz.sh --total SECONDS [TARGET ...]
#
# SECONDS is the time per target (default 60); with --total it is the time of the whole run,
# split evenly over the targets (CI gives them a minute). Targets: fuzz_main_evt fuzz_pts
# fuzz_rec_header fuzz_rec_detail fuzz_rec_pts fuzz_headers fuzz_notes_inx fuzz_archive_open
# fuzz_archive_members (default: all).
# The corpus grows in build-fuzz/fuzz/corpus/<target>; a crash is saved under
# build-fuzz/fuzz/crashes/<target>/ and makes the script exit non-zero. Turn every crash into a
# row of the matching table test (tests/common/HostileArchiveTest.cpp for archives).
set -euo pipefail
cd "$(dirname "$0")/.."
TOTAL=""
if [ "${1:-}" = "--total" ]; then
    TOTAL="${2:?--total needs the seconds of the whole run}"
    shift 2
else
    SECONDS_PER_TARGET="${1:-60}"
    shift || true
fi
ALL=(fuzz_main_evt fuzz_pts fuzz_rec_header fuzz_rec_detail fuzz_rec_pts fuzz_headers
     fuzz_notes_inx fuzz_archive_open fuzz_archive_members)
if [ $# -gt 0 ]; then TARGETS=("$@"); else TARGETS=("${ALL[@]}"); fi

./scripts/install-deps.sh
BUILD=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DTAVLO_FUZZ=ON -DTAVLO_SANITIZE=ON -DTAVLO_BUILD_TESTS=OFF -DTAVLO_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)" --target fuzz_make_seeds "${TARGETS[@]}"

FUZZ="$BUILD/fuzz"
rm -rf "$FUZZ/seeds"
QT_QPA_PLATFORM=offscreen "$BUILD/bin/fuzz_make_seeds" "$FUZZ/seeds"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
for i in "${!TARGETS[@]}"; do
    t="${TARGETS[$i]}"
    if [ -n "$TOTAL" ]; then
        # The first targets take the seconds that do not divide evenly; never 0, which libFuzzer
        # reads as "no limit".
        n=${#TARGETS[@]}
        SECONDS_PER_TARGET=$((TOTAL / n + (i < TOTAL % n ? 1 : 0)))
        [ "$SECONDS_PER_TARGET" -ge 1 ] || SECONDS_PER_TARGET=1
    fi
    mkdir -p "$FUZZ/corpus/$t" "$FUZZ/crashes/$t"
    dict=()
    case "$t" in fuzz_archive_*) dict=(-dict=fuzz/archive.dict) ;; esac
    echo "== $t: ${SECONDS_PER_TARGET}s"
    if ! "$BUILD/bin/$t" "${dict[@]}" -max_total_time="$SECONDS_PER_TARGET" -print_final_stats=1 \
            -artifact_prefix="$FUZZ/crashes/$t/" -max_len=1048576 \
            "$FUZZ/corpus/$t" "$FUZZ/seeds/$t" 2>"$FUZZ/$t.log"; then
        # The end of the log holds the sanitizer's report, so that a CI log shows the fault.
        tail -n 60 "$FUZZ/$t.log" >&2
        echo "$t: crashed, see $FUZZ/$t.log and $FUZZ/crashes/$t/" >&2
        status=1
    fi
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$FUZZ/$t.log" || true
done
exit $status
