// The tools' state files as their readers of properties see them: the file
// read as every state file is (the JSON checks of Zeltran's clips and
// Brevon's fingering included), then each property that holds more than a
// number read as its tool reads it.

#include "engine/text/OutsideText.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/brv/model/BrvFingering.h"
#include "tools/brv/model/BrvState.h"
#include "tools/lv/model/LvState.h"
#include "tools/qln/QlnActions.h"
#include "tools/syv/model/State.h"
#include "tools/zlt/model/ClipLibrary.h"
#include "tools/zlt/model/State.h"
#include "tools/zlt/payload/SnapSettings.h"
#include "tools/zlt/payload/TransferMode.h"
#include "ui/gadget/GadgetState.h"

#include <cstdlib>

namespace qvfuzz
{
const size_t statePropertiesMaxBytes = (size_t) text::maxStateFileBytes.value + 1;

void stateProperties (const std::uint8_t* data, size_t size)
{
    const auto file = scratchFileWith ("state.xml", data, size);
    if (file == juce::File())
        return;
    const auto read = text::readStateFile (file, text::jsonPropertiesCheck ({ zlt::State::chipContent, zlt::State::exportChipContent, zlt::State::importChipContent, "fingering" }));
    if (read->movedTo != juce::File())
        read->movedTo.deleteFile(); // the scratch folder would fill up
    const auto tree = read->tree;
    if (! tree.isValid())
        return;

    // Every tool's window is placed from its state.
    GadgetState (tree).getPosition();

    // Zeltran: the clip kept as JSON text (older files' clips folded in),
    // the snap and the direction, the library's clips.
    zlt::State zeltran (tree);
    zeltran.migrateLegacyChipContent();
    zeltran.getChipContentVar();
    zlt::SnapSettings::fromString (tree[zlt::State::snapSettings].toString());
    zlt::TransferMode::fromString (tree[zlt::State::transferMode].toString());
    if (const auto items = zeltran.getOrCreateClipLibrary().findItemList())
        for (int i = 0; i < juce::jmin (items->getNumChildren(), 1000); ++i)
            zlt::ClipLibraryItem (items->getChild (i)).getChipContentVar();

    // Brevon: the fingering as JSON text and the diagram's size.
    const brv::BrvState brevon (tree);
    brv::BrvFingering::fromString (brevon.getFingeringText());
    brevon.getDiagramSizeText();

    // Quellan: the fingering built, the flute and the transposition asked for.
    const qln::QlnState quellan (tree);
    if (quellan.getFingering().toString().length() != 6)
        std::abort();
    qln::QlnActionInsertDiagram::buildArg (quellan);
    qln::QlnActionTranspose::buildArg (quellan);

    // Lyrvane: the pedals and the glissando's options.
    const lv::LvState lyrvane (tree);
    if (lv::LvPedaling::fromString (lyrvane.getPedaling().toString()).toString() != lyrvane.getPedaling().toString())
        std::abort();
    lyrvane.getBeams();
    lyrvane.getLineType();

    // Sayvel: the editor's signature and heights, written as its tag.
    syv::State sayvel (tree);
    auto layout = sayvel.getOrCreateSignatureLayout();
    layout.getDys();
    layout.toTagLines();
}
} // namespace qvfuzz
