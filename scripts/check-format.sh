#!/usr/bin/env bash
# Checks that every C++ source and header of src/, tests/, bench/ and fuzz/ is formatted as
# .clang-format says, and names each file that is not. CI runs it first: it needs no build.
#
#   scripts/check-format.sh          # check
#   clang-format -i FILE ...         # fix what it names
#
# CLANG_FORMAT picks another binary; versions format differently, and the one CI holds to is
# Debian 12's clang-format 14.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
CLANG_FORMAT="${CLANG_FORMAT:-clang-format}"

mapfile -d '' files < <(find src tests bench fuzz -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' -o -name '*.cxx' \) \
    -print0 | sort -z)
if [ ${#files[@]} -eq 0 ]; then
    echo "check-format: no C++ files found" >&2
    exit 1
fi

# One run over all files; its messages start with the file's name.
status=0
out=$("$CLANG_FORMAT" --dry-run -Werror "${files[@]}" 2>&1) || status=$?
mapfile -t bad < <(printf '%s\n' "$out" |
    sed -nE 's/^(.+):[0-9]+:[0-9]+: (error|warning): code should be clang-formatted.*/\1/p' |
    sort -u)
if [ "$status" -ne 0 ] && [ ${#bad[@]} -eq 0 ]; then
    # It failed for another reason (an unreadable .clang-format, a crash): show why, once.
    printf '%s\n' "$out" | awk '!seen[$0]++' | head -n 20 >&2
    exit "$status"
fi

if [ ${#bad[@]} -gt 0 ]; then
    echo "check-format: ${#bad[@]} of ${#files[@]} files are not formatted" \
        "($("$CLANG_FORMAT" --version)):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    echo "fix with: $CLANG_FORMAT -i ${bad[*]}" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files formatted"
