#!/usr/bin/env bash
# The one list of Debian 12 packages the project needs. Installs only what is missing, so a
# second run costs seconds. Runs apt as root, or through sudo.
set -euo pipefail

PACKAGES=(
    # build
    build-essential cmake ninja-build pkg-config clang
    # the formatting check (scripts/check-format.sh); Debian 12's is clang-format 14
    clang-format
    # Qt 6 widgets, SVG artwork and the extra picture formats (TIFF, ...)
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins libgl-dev
    # archives
    libzip-dev zlib1g-dev
    # lectures: FFmpeg (screen, camera and sound capture, encoding, playback) and the sound server
    libavdevice-dev libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
    libpulse-dev
    # the tests' private sound server (scripts/test-pulse.sh)
    pulseaudio pulseaudio-utils
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    # running and looking at the programs without a display
    xvfb xauth xdotool x11-apps imagemagick
    # fonts for every interface language
    fonts-dejavu-core fonts-noto-cjk
    # artwork generator (scripts/make-art.py): papers and the pen cursor; the build does not need it
    python3-pil
    # project files: a standard ZIP reader checks the archives the tests write
    unzip
    # settings dialog and tools menu: the desktop's on-screen keyboard
    onboard
    # TavloTool export: the tests read the PDFs back (pdfinfo, pdfimages, pdftoppm)
    poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        SUDO="sudo"
    else
        echo "error: these packages are missing and neither root nor sudo is available:" >&2
        echo "  ${missing[*]}" >&2
        exit 1
    fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
