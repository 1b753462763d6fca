#!/usr/bin/env bash
# The render check of Omvelle's rounding (tests/tools/omv/check-renders.sh,
# whose recorded pixels draw reel.pdf's unembedded Times-Bold) passes under
# the machine's own fonts and under a desktop with more, as CTest runs it
# and as a person runs it by hand from a shell whose fonts are the machine's:
#
#   machine  the machine's own configuration (/etc/fonts/fonts.conf) and an
#            empty home: Liberation Serif for Times on a bare machine, Nimbus
#            Roman once ghostscript has brought the URW fonts
#   desktop  the same configuration, and a home whose own font folder holds
#            one more serif face and whose own rules prefer it for Times, as
#            a musician's desktop does: TeX Gyre Termes or Nimbus Roman where
#            the machine has them, DejaVu Serif (fonts-dejavu-core, which
#            scripts/install-deps.sh installs) otherwise
#
# The desktop draws reel.pdf's page otherwise than the project's fonts do
# (with the face of its own folder), and the check passes under each set: it
# draws under the project's fonts, never under the caller's. Nothing is
# installed: the desktop's face is copied from a package the machine has.
#
#   check-render-font-sets.sh SOURCE_ROOT OMV_PDF WORK_FOLDER
set -uo pipefail
root="$1"
omv="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
failures=0

fail() {
    echo "FAIL $1: $2"
    failures=$((failures + 1))
}

for tool in fc-match fc-scan pdftoppm md5sum dpkg-query; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
[ -n "${QV_TEST_FONTS:-}" ] || { echo "FAIL: run through CTest, which sets the tests' fonts"; exit 1; }
reel="$root/tests/tools/omv/fixtures/reel.pdf"

# The desktop's own serif face: the first of these the machine has.
face=""
for wanted in "fonts-texgyre|/texgyretermes-bold\.otf$" "fonts-urw-base35|/NimbusRoman-Bold\.(otf|t1)$" \
    "fonts-dejavu-core|/DejaVuSerif-Bold\.ttf$"; do
    face="$(dpkg-query -L "${wanted%%|*}" 2> /dev/null | grep -E -m1 "${wanted#*|}")" && [ -f "$face" ] && break
    face=""
done
[ -n "$face" ] || { echo "FAIL: no serif face for the desktop (fonts-dejavu-core is missing)"; exit 1; }
family="$(fc-scan --format '%{family[0]}' "$face")"
echo "the desktop's face: $family ($face)"

mkdir -p "$work/machine-home"
desktop="$work/desktop-home"
mkdir -p "$desktop/.local/share/fonts" "$desktop/.config/fontconfig"
cp "$face" "$desktop/.local/share/fonts/"
cat > "$desktop/.config/fontconfig/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same"><family>Times</family><prefer><family>$family</family></prefer></alias>
</fontconfig>
CONF

# in_set HOME COMMAND...: runs the command as a shell of that machine would,
# its fonts the machine's and the home's, none of the tests'.
in_set() {
    local home="$1"
    shift
    env -u QV_TEST_FONTS -u JUCE_FONT_PATH HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" FONTCONFIG_FILE=/etc/fonts/fonts.conf "$@"
}

# The page as the project's fonts draw it, which the recorded renders are.
pdftoppm -r 100 -gray -f 1 -l 1 "$reel" "$work/project-reel" || fail project "pdftoppm failed"
project_render="$(md5sum < "$work/project-reel-1.pgm")"

for name in machine desktop; do
    home="$work/$name-home"
    drawn="$(in_set "$home" fc-match -f '%{file}' 'Times:bold')"
    echo "$name: Times-Bold is drawn with $drawn"
    if [ "$name" = desktop ]; then
        [ "$drawn" = "$desktop/.local/share/fonts/${face##*/}" ] || fail desktop "Times-Bold is drawn with $drawn, not the home's $family"
        in_set "$home" pdftoppm -r 100 -gray -f 1 -l 1 "$reel" "$work/desktop-reel" || fail desktop "pdftoppm failed"
        [ "$(md5sum < "$work/desktop-reel-1.pgm")" != "$project_render" ] ||
            fail desktop "reel.pdf draws as under the project's fonts: the set does not tell the check apart"
    fi

    # By hand: the check makes the project's fonts itself.
    out="$(in_set "$home" "$root/tests/tools/omv/check-renders.sh" "$omv" "$root/tests/tools/omv/fixtures" "$work/$name-by-hand")" ||
        fail "$name" "the check run by hand: $(grep FAIL <<< "$out" | tr '\n' ' ')"
    # As CTest runs it: the tests' fonts set, the home the set's.
    out="$(env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
        "$root/tests/tools/omv/check-renders.sh" "$omv" "$root/tests/tools/omv/fixtures" "$work/$name-ctest")" ||
        fail "$name" "the check run as CTest runs it: $(grep FAIL <<< "$out" | tr '\n' ' ')"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "the render check passes under both font sets"
