#include "tools/brv/BrvProduct.h"

#include "engine/product/CheckedStateFiles.h"
#include "tools/brv/svg/BrvSvgBuilder.h"

namespace brv
{
BrvProduct::BrvProduct() : ToolShell (stateFileName) {}

BrvProduct::~BrvProduct() = default;

void BrvProduct::readStateFiles()
{
    // A fingering is JSON inside the XML: one too deep to read puts its
    // file aside rather than failing every time the tool opens.
    const auto fingerings = text::jsonPropertiesCheck ({ "fingering" });
    retrieveCheckedStateFileInPlace (*this, state.getTree(), stateFileName, fingerings);
    juce::ValueTree readLibrary ("STATE");
    attemptRetrieveCheckedPreferencesFile (*this, readLibrary, libraryFileName, fingerings);
    if (readLibrary.hasType ("STATE"))
        library->getTree().copyPropertiesAndChildrenFrom (readLibrary, nullptr);
}

void BrvProduct::writeStateFiles()
{
    ToolShell::writeStateFiles();
    storePreferencesFile (library->getTree(), libraryFileName);
}

void BrvProduct::onOpenInterface (const Summons&)
{
    readStateOnce();
    createAndShowGadget();
}

void BrvProduct::createAndShowGadget()
{
    auto next = std::make_unique<BrvGadget> (state, *library);
    next->setName (getDisplayName());
    next->setPresenter (getServices().presenter.get());
    next->onInsert = [this]
    { insertDiagram(); };
    next->onClose = [this]
    { closeGadget(); };
    showWindow (std::move (next));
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
