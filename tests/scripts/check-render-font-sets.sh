#!/usr/bin/env bash
# The render check of Omvelle's rounding (tests/tools/omv/check-renders.sh,
# whose recorded pixels draw reel.pdf's unembedded Times-Bold) passes on a
# bare machine and on a musician's desktop alike, as CTest runs it and as a
# person runs it by hand from a shell whose fonts are the machine's:
#
#   bare     the machine's own configuration without the fonts of
#            fonts-urw-base35 and fonts-texgyre, an empty home
#   desktop  the machine's own configuration with those two packages (which
#            scripts/install-deps.sh installs: ghostscript and TeX bring
#            them), and a home whose own font folder and rules prefer TeX
#            Gyre Termes for Times
#
# Each set is what it says (Times-Bold is drawn in a face of the two
# packages on the desktop only), the two draw reel.pdf's page otherwise, and
# the check passes under each: it draws under the project's fonts, never
# under the caller's.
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

for package in fonts-urw-base35 fonts-texgyre; do
    dpkg-query -W -f='${Status}' "$package" 2> /dev/null | grep -q "install ok installed" ||
        { echo "FAIL: $package is not installed (scripts/install-deps.sh installs it)"; exit 1; }
done
for tool in fc-match pdftoppm md5sum; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
[ -n "${QV_TEST_FONTS:-}" ] || { echo "FAIL: run through CTest, which sets the tests' fonts"; exit 1; }
busy_files="$(dpkg-query -L fonts-urw-base35 fonts-texgyre | grep -E '\.(otf|ttf|t1|pfb|afm)$')"
busy_faces="$(sed 's|.*/||' <<< "$busy_files")"

# The bare machine: its configuration, every file of the two packages refused.
{
    echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>'
    echo '<include>/etc/fonts/fonts.conf</include><selectfont><rejectfont>'
    while IFS= read -r file; do
        echo "<glob>$file</glob>"
    done <<< "$busy_files"
    echo '</rejectfont></selectfont></fontconfig>'
} > "$work/bare.conf"
mkdir -p "$work/bare-home"

# The desktop: the user's own copy of TeX Gyre Termes, preferred for Times.
desktop="$work/desktop-home"
mkdir -p "$desktop/.local/share/fonts" "$desktop/.config/fontconfig"
cp "$(grep -m1 '/texgyretermes-bold\.otf$' <<< "$busy_files")" "$desktop/.local/share/fonts/"
cat > "$desktop/.config/fontconfig/fonts.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same"><family>Times</family><prefer><family>TeX Gyre Termes</family></prefer></alias>
</fontconfig>
CONF

# set | configuration | home | whether Times-Bold is drawn in a face of the two packages
sets=(
    "bare|$work/bare.conf|$work/bare-home|no"
    "desktop|/etc/fonts/fonts.conf|$desktop|yes"
)

# in_set HOME CONFIGURATION COMMAND...: runs the command as a shell of that
# machine would, its fonts the machine's, none of the tests'.
in_set() {
    local home="$1" conf="$2"
    shift 2
    env -u QV_TEST_FONTS -u JUCE_FONT_PATH HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" FONTCONFIG_FILE="$conf" "$@"
}

renders=()
for row in "${sets[@]}"; do
    IFS='|' read -r name conf home busy <<< "$row"
    face="$(in_set "$home" "$conf" fc-match -f '%{file}' 'Times:bold')"
    # A face of the two packages, or the user's own copy of one.
    if grep -qxF "${face##*/}" <<< "$busy_faces"; then drawn_busy=yes; else drawn_busy=no; fi
    [ "$drawn_busy" = "$busy" ] || fail "$name" "Times-Bold is drawn with $face"

    in_set "$home" "$conf" pdftoppm -r 100 -gray -f 1 -l 1 "$root/tests/tools/omv/fixtures/reel.pdf" "$work/$name-reel" ||
        fail "$name" "pdftoppm failed"
    renders+=("$(md5sum < "$work/$name-reel-1.pgm")")

    # By hand: the check makes the project's fonts itself.
    out="$(in_set "$home" "$conf" "$root/tests/tools/omv/check-renders.sh" "$omv" "$root/tests/tools/omv/fixtures" "$work/$name-by-hand")" ||
        fail "$name" "the check run by hand: $(grep FAIL <<< "$out" | tr '\n' ' ')"
    # As CTest runs it: the tests' fonts set, the home the set's.
    out="$(env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
        "$root/tests/tools/omv/check-renders.sh" "$omv" "$root/tests/tools/omv/fixtures" "$work/$name-ctest")" ||
        fail "$name" "the check run as CTest runs it: $(grep FAIL <<< "$out" | tr '\n' ' ')"
done
[ "${renders[0]}" != "${renders[1]}" ] || fail renders "reel.pdf draws alike under both sets: the sets do not tell the check apart"

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "the render check passes under both font sets"
