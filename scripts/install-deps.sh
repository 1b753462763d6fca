#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the kit
# needs. Safe to run again: it installs only what is missing, and calls no
# apt at all when nothing is. Runs as root, or through sudo otherwise; waits
# for the package manager's lock while another process holds it.
set -euo pipefail

packages=(
    # toolchain (patch applies cmake/juce-patches/ to JUCE at configure time)
    build-essential cmake ninja-build pkg-config ccache git patch
    # JUCE 7.0.5 and the system libraries Debian's unbundled JUCE uses
    juce-modules-source
    libpng-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev zlib1g-dev libcurl4-openssl-dev
    # Omvelle's writer deflates its streams through libdeflate
    libdeflate-dev
    libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev
    libxcursor-dev libxcomposite-dev libxrender-dev libasound2-dev
    # networking and the platform layer
    libboost1.81-dev libsecret-1-dev
    # tests, benchmarks, fuzzing
    googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
    xvfb xauth x11-apps x11-utils xdotool
    python3 python3-websockets python3-jsonschema libxml2-utils librsvg2-bin jq libplist-utils icnsutils imagemagick
    # the MuseScore stand-in: qmllint (outside PATH), Qt's qml runtime and the
    # modules the kit's plug-ins import, and Qt for its own runtime and its
    # native plug-ins
    qt6-declarative-dev-tools qml-qt6 qml6-module-qtquick qml6-module-qtqml
    qml6-module-qtqml-models qml6-module-qtqml-workerscript qml6-module-qtquick-window
    qt6-base-dev qt6-declarative-dev
    # Zeltran's MIDI files checked by readers that are not the kit's
    python3-mido midicsv
    # Oxtera's peaks checked against WAV files that sox makes, lengths by
    # soxi, and the audio files Vardex's tests make and measure
    sox
    # the PDF checks: qpdf --check, pdfinfo and pdftoppm
    qpdf poppler-utils
    # Omvelle's benchmark: mutool clean as a second floor beside qpdf
    mupdf-tools
    # Omvelle's page previews, drawn by poppler behind the renderer's backend
    libpoppler-cpp-dev
    # the installers: font cache refresh, process lookup
    fontconfig procps
    # the open fonts embedded in place of the platform's own
    fonts-dejavu-core fonts-liberation
    # the open display faces embedded in place of the kit's own two
    fonts-comfortaa fonts-manrope
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

# Another apt or dpkg may hold the package manager's lock: a fresh Debian
# machine often upgrades itself just after it boots, for minutes. apt-get
# install waits for dpkg's lock itself when told how long; apt-get update
# refuses at once, so each step is tried again until the lock is free, for
# at most lock_wait seconds in all.
lock_wait=${QV_PACKAGE_LOCK_WAIT_SECONDS:-900}
retry_every=${QV_PACKAGE_LOCK_RETRY_SECONDS:-5}
deadline=$((SECONDS + lock_wait))
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

apt_get() {
    local told=
    while :; do
        local left=$((deadline - SECONDS))
        [ "$left" -gt 0 ] || left=0
        if "${as_root[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive \
            apt-get -o DPkg::Lock::Timeout="$left" "$@" 2>"$errors"; then
            cat "$errors" >&2
            return 0
        fi
        if ! grep -qE 'Could not get lock|Unable to lock|Unable to acquire the dpkg frontend lock' "$errors"; then
            cat "$errors" >&2
            return 1
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            cat "$errors" >&2
            echo "install-deps.sh: the package manager was still busy after ${lock_wait} s" \
                "(another apt, dpkg or an automatic upgrade holds its lock); run make again once it is done," \
                "or set QV_PACKAGE_LOCK_WAIT_SECONDS to wait longer." >&2
            return 1
        fi
        if [ -z "$told" ]; then
            local holder
            holder=$(grep -oE 'held by process [0-9]+( \([^)]*\))?' "$errors" | head -n 1 || true)
            echo "Waiting for the package manager's lock${holder:+, $holder} (at most ${lock_wait} s in all)..."
            told=yes
        fi
        sleep "$retry_every"
    done
}

apt_get update -q
apt_get install -y -q --no-install-recommends "${missing[@]}"
