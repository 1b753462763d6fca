#!/usr/bin/env bash
# Writes the font configuration every test draws under, so that a picture a
# test compares comes out the same on a bare machine and on a musician's
# desktop full of fonts. poppler, rsvg-convert and cairo find fonts through
# fontconfig, and an unembedded Times-Bold was drawn in Liberation Serif on a
# bare machine but in Nimbus Roman once ghostscript had brought the URW fonts.
#
# FOLDER/faces holds a link to each font file of the packages below, which
# scripts/install-deps.sh installs, and nothing else: a package beside them
# that puts fonts into the same system folder (fonts-dejavu-extra beside
# fonts-dejavu-core) adds nothing. FOLDER/fonts.conf names that folder alone,
# a cache folder of its own (FOLDER/cache, filled here) and a fixed list of
# Debian's rule files: never /etc/fonts/conf.d as a whole (where an installed
# font package adds its preferences), never the user's rules (50-user.conf,
# 51-local.conf) or folders. JUCE, which reads fonts.conf's folders itself
# when JUCE_FONT_PATH is not set, is handed the same folder.
#
# It prints the environment to draw under, one NAME=VALUE a line: CMake sets
# it on every test (cmake/QuorviaTestEnvironment.cmake), and a render check
# run by hand outside CTest makes its own folder with this script.
#
#   scripts/make-test-fonts.sh FOLDER
set -euo pipefail
folder="${1:?usage: scripts/make-test-fonts.sh FOLDER}"

# The fonts the tests draw with: the kit's embedded faces come from the same
# packages, and the recorded renders were drawn with them.
packages=(fonts-dejavu-core fonts-liberation fonts-comfortaa fonts-manrope)

# Debian's rules as a fresh machine enables them, in the order fontconfig
# reads conf.d, without the user's and the local administrator's two; the
# DejaVu rules come with fonts-dejavu-core.
rules=(
    10-hinting-slight 10-scale-bitmap-fonts 10-yes-antialias 11-lcdfilter-default
    20-unhint-small-dejavu-lgc-sans-mono 20-unhint-small-dejavu-lgc-sans 20-unhint-small-dejavu-lgc-serif
    20-unhint-small-dejavu-sans-mono 20-unhint-small-dejavu-sans 20-unhint-small-dejavu-serif
    20-unhint-small-vera 30-metric-aliases 40-nonlatin 45-generic 45-latin 48-spacing 49-sansserif
    57-dejavu-sans-mono 57-dejavu-sans 57-dejavu-serif
    58-dejavu-lgc-sans-mono 58-dejavu-lgc-sans 58-dejavu-lgc-serif
    60-generic 60-latin 65-fonts-persian 65-nonlatin 69-unifont 70-no-bitmaps 80-delicious 90-synthetic
)
rule_folders=(/usr/share/fontconfig/conf.avail /etc/fonts/conf.avail)

fail() {
    echo "make-test-fonts.sh: $*" >&2
    exit 1
}

command -v fc-cache > /dev/null || fail "fc-cache is missing (scripts/install-deps.sh installs fontconfig)"

mkdir -p "$folder"
folder="$(cd "$folder" && pwd)"
faces="$folder/faces"

# Each font file, as its package lists it.
fonts=()
for package in "${packages[@]}"; do
    files="$(dpkg-query -L "$package" 2> /dev/null)" ||
        fail "the font package $package is not installed (scripts/install-deps.sh installs it)"
    found=0
    while IFS= read -r file; do
        if [ -f "$file" ] && [[ "$file" =~ \.(ttf|otf|ttc|pfb|t1)$ ]]; then
            fonts+=("$package/${file##*/} $file")
            found=$((found + 1))
        fi
    done <<< "$files"
    [ "$found" -gt 0 ] || fail "the package $package holds no font file"
done

conf="$(
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
    echo '<!-- Written by scripts/make-test-fonts.sh: the fonts every test draws with, and no other. -->'
    echo '<fontconfig>'
    echo "    <dir>$faces</dir>"
    # A test's own fonts (a fresh home's, one it installs) are cached in its
    # home; the project's faces are cached once, here. A single cache that
    # every test wrote into held the caches of homes already gone, and two
    # fc-cache runs at once that each cleaned them raced, one failing.
    echo '    <cachedir prefix="xdg">fontconfig</cachedir>'
    echo "    <cachedir>$folder/fontconfig</cachedir>"
    # The aliases /etc/fonts/fonts.conf itself makes.
    for alias in "mono|monospace" "sans serif|sans-serif" "sans|sans-serif" "system ui|system-ui"; do
        echo "    <match target=\"pattern\"><test qual=\"any\" name=\"family\"><string>${alias%|*}</string></test><edit name=\"family\" mode=\"assign\" binding=\"same\"><string>${alias#*|}</string></edit></match>"
    done
    for rule in "${rules[@]}"; do
        path=""
        for rule_folder in "${rule_folders[@]}"; do
            if [ -f "$rule_folder/$rule.conf" ]; then
                path="$rule_folder/$rule.conf"
                break
            fi
        done
        [ -n "$path" ] || fail "Debian's rule file $rule.conf is missing (fontconfig-config and fonts-dejavu-core bring it)"
        echo "    <include>$path</include>"
    done
    echo '</fontconfig>'
)" || exit 1

# Made again only when the fonts, the rules or the file itself changed, so
# that a configure that finds them as they were leaves the folder and its
# cache alone.
manifest="$(printf '%s\n' "$conf" "${fonts[@]}")"
if [ "$manifest" != "$(cat "$folder/manifest" 2> /dev/null)" ] || [ "$conf" != "$(cat "$folder/fonts.conf" 2> /dev/null)" ]; then
    rm -rf "$faces" "$folder/cache" "$folder/fontconfig" "$folder/manifest"
    for font in "${fonts[@]}"; do
        mkdir -p "$faces/${font%%/*}"
        ln -s "${font#* }" "$faces/${font%% *}"
    done
    printf '%s\n' "$conf" > "$folder/fonts.conf"
    printf '%s\n' "$manifest" > "$folder/manifest"
fi
# Filled with the home's cache taken as the folder's own, so that both
# cache folders of the configuration name the one the project keeps.
XDG_CACHE_HOME="$folder" FONTCONFIG_FILE="$folder/fonts.conf" fc-cache > /dev/null 2>&1 ||
    fail "fc-cache could not fill $folder/fontconfig"

echo "FONTCONFIG_FILE=$folder/fonts.conf"
echo "JUCE_FONT_PATH=$faces"
echo "QV_TEST_FONTS=$folder"
