# Sourced by the msrun --check tests that plant faults into copies of the
# shipped plug-in texts, whose arguments are MSRUN SOURCE_DIR: a scratch
# folder gone when the test ends, and failed set once a plant fails.
msrun=$1
src=$2
dir=$(mktemp -d) || exit 2
trap 'rm -rf "$dir"' EXIT
failed=0

#
# plant PLUGIN SED-SCRIPT EXPECTED-FAULT...: a fresh copy of every text, the
# one named changed by the script; every expected fault is reported, by
# file, line and column, and nothing else.
plant() {
    plugin=$1
    script=$2
    shift 2
    rm -rf "$dir/texts" && mkdir "$dir/texts" && cp "$src"/resources/sibelius/*.plg "$dir/texts/"
    sed "$script" "$src/resources/sibelius/$plugin.plg" > "$dir/texts/$plugin.plg"
    if cmp -s "$src/resources/sibelius/$plugin.plg" "$dir/texts/$plugin.plg"; then
        echo "$plugin: nothing planted by $script"
        failed=1
        return
    fi
    "$msrun" --check "$dir"/texts/*.plg > "$dir/out"
    rc=$?
    ok=1
    [ $rc -eq 1 ] || ok=0
    [ "$(wc -l < "$dir/out")" -eq $# ] || ok=0
    for fault in "$@"; do
        grep -q "^$plugin\.plg:[0-9]*:[0-9]*: .*$fault" "$dir/out" || ok=0
    done
    if [ $ok -ne 1 ]; then
        echo "$plugin: exit $rc, expected exactly $# faults: $*"
        cat "$dir/out"
        failed=1
    fi
}
