# Sourced by a check that draws pictures (poppler, MuPDF, rsvg-convert), so
# that it draws under the project's fonts alone however it is run: CTest
# sets them on every test already (QV_TEST_FONTS); run by hand, the check
# makes them in FOLDER, as the build makes them (scripts/make-test-fonts.sh).
#
#   . tests/support/test-fonts.sh FOLDER
if [ -z "${QV_TEST_FONTS:-}" ]; then
    qv_font_environment="$("$(dirname "${BASH_SOURCE[0]}")/../../scripts/make-test-fonts.sh" "$1")" || exit 1
    while IFS= read -r qv_line; do
        export "${qv_line?}"
    done <<< "$qv_font_environment"
    unset qv_font_environment qv_line
fi
