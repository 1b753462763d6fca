#!/usr/bin/env bash
# Builds the showcases and runs them under a virtual display: a gadget, a
# standard window and a gallery of the kit's widgets in the kit's look, and
# the kit's hub window, and the small tools' windows (Tembrel's and
# Brevon's gadgets, Morvel's, Kelvra's, Sayvel's and Tovrin's windows,
# Corvent's chat window and dialogs, Oxtera's welcome wizard, Vardex's and
# Vinsker's windows, Zeltran's window with an export clip and in import
# mode, Quellan's and Lyrvane's windows with a drawer open), written as PNG
# screenshots into
# build/screenshots/.
set -euo pipefail
build="${1:-build}"
out="$build/screenshots"
cmake --build "$build" --target ui_showcase hub_showcase tools_showcase kr_showcase mvel_showcase syv_showcase tvr_showcase cvt_showcase oxt_showcase vd_showcase vnk_showcase zlt_showcase -j "${JOBS:-4}" > /dev/null
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x720x24" "$build/tests/ui/ui_showcase" "$out"
xvfb-run -a -s "-screen 0 1280x720x24" "$build/tests/app/hub_showcase" "$out"
xvfb-run -a -s "-screen 0 1280x720x24" "$build/tests/tools/showcase/tools_showcase" "$out"
xvfb-run -a -s "-screen 0 1280x720x24" "$build/tests/tools/kr/kr_showcase" "$out"
xvfb-run -a -s "-screen 0 1280x720x24" "$build/tests/tools/mvel/mvel_showcase" "$out"
xvfb-run -a -s "-screen 0 1280x720x24" "$build/tests/tools/syv/syv_showcase" "$out"
xvfb-run -a -s "-screen 0 1280x720x24" "$build/tests/tools/tvr/tvr_showcase" "$out"
xvfb-run -a -s "-screen 0 1280x720x24" "$build/tests/tools/cvt/cvt_showcase" "$out"
xvfb-run -a -s "-screen 0 1280x720x24" "$build/tests/tools/oxt/oxt_showcase" "$out"
xvfb-run -a -s "-screen 0 1280x720x24" "$build/tests/tools/vd/vd_showcase" "$out"
xvfb-run -a -s "-screen 0 1280x720x24" "$build/tests/tools/vnk/vnk_showcase" "$out"
# Omvelle's main window with an engraved fixture in both panes.
cmake --build "$build" --target omv_showcase -j "${JOBS:-4}" > /dev/null
xvfb-run -a -s "-screen 0 1280x720x24" "$build/tests/tools/omv/ui/omv_showcase" "$out"
xvfb-run -a -s "-screen 0 1280x720x24" "$build/tests/tools/zlt/zlt_showcase" "$out"
# Oxtera's audio track row: its header, clips, a ghost, the scissors line.
cmake --build "$build" --target oxt_audio_lanes_showcase -j "${JOBS:-4}" > /dev/null
xvfb-run -a -s "-screen 0 1280x720x24" "$build/tests/tools/oxt/oxt_audio_lanes_showcase" "$out"
# Oxtera's tempo tray: its curve and marks, loading, and its header's controls in both states.
cmake --build "$build" --target oxt_tempo_showcase -j "${JOBS:-4}" > /dev/null
xvfb-run -a -s "-screen 0 1280x720x24" "$build/tests/tools/oxt/oxt_tempo_showcase" "$out"
# Quellan's window with its transpose drawer, Lyrvane's with its options drawer.
cmake --build "$build" --target qln_showcase lv_showcase -j "${JOBS:-4}" > /dev/null
xvfb-run -a -s "-screen 0 1280x720x24" "$build/tests/tools/qln/qln_showcase" "$out"
xvfb-run -a -s "-screen 0 1280x720x24" "$build/tests/tools/lv/lv_showcase" "$out"
# Oxtera's key editor window: two staves, a velocity lane, an audio track, hit points, the tempo tray.
cmake --build "$build" --target oxt_key_editor_showcase -j "${JOBS:-4}" > /dev/null
xvfb-run -a -s "-screen 0 1280x900x24" "$build/tests/tools/oxt/oxt_key_editor_showcase" "$out"
ls "$out"/*.png
