#include "tools/brv/BrvProduct.h"

#include "engine/product/PlgFileContents.h"
#include "tools/brv/svg/BrvSvgBuilder.h"

namespace brv
{
BrvProduct::BrvProduct() = default;

juce::String BrvProduct::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Brevon.plg").get();
}

void BrvProduct::retrieveFilesOnce()
{
    // The kit hands the tool its places only after building it.
    if (filesRetrieved)
        return;
    filesRetrieved = true;
    retrieveStateFileInPlace (state.getTree(), stateFileName);
    juce::ValueTree readLibrary ("STATE");
    attemptRetrievePreferencesFile (readLibrary, libraryFileName);
    if (readLibrary.hasType ("STATE"))
        library.copyPropertiesAndChildrenFrom (readLibrary, nullptr);
}

void BrvProduct::onOpenInterface (bool, juce::String)
{
    retrieveFilesOnce();
}

juce::var BrvProduct::buildInsertArg (const BrvState& state)
{
    const auto fingering = BrvFingering::fromString (state.getFingeringText());
    const auto sizeText = state.getDiagramSizeText();
    const auto size = sizeText == "Small" ? BrvDiagramSize::Small : sizeText == "Big" ? BrvDiagramSize::Big
                                                                                      : BrvDiagramSize::Default;

    auto* arg = new juce::DynamicObject();
    arg->setProperty ("fingering", fingering.toVar());
    arg->setProperty ("diagramSize", sizeText);
    arg->setProperty ("svgContent", BrvSvgBuilder().buildDiagram (fingering, size));
    return arg;
}

void BrvProduct::insertDiagram()
{
    insertAction.setArg (buildInsertArg (state));
    sendAction (insertAction, false);
}
} // namespace brv
