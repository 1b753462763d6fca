#include "tools/brv/BrvProduct.h"

#include "engine/product/CheckedStateFiles.h"
#include "engine/product/PlgFileContents.h"
#include "tools/brv/svg/BrvSvgBuilder.h"
#include "tools/brv/window/BrvGadget.h"
#include "ui/gadget/ReleaseLater.h"

namespace brv
{
BrvProduct::BrvProduct() = default;

BrvProduct::~BrvProduct()
{
    if (gadget != nullptr)
        gadget->removeFromDesktop();
    gadget.reset();
}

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
    // A fingering is JSON inside the XML: one too deep to read puts its
    // file aside rather than failing every time the tool opens.
    const auto fingerings = text::jsonPropertiesCheck ({ "fingering" });
    retrieveCheckedStateFileInPlace (*this, state.getTree(), stateFileName, fingerings);
    juce::ValueTree readLibrary ("STATE");
    attemptRetrieveCheckedPreferencesFile (*this, readLibrary, libraryFileName, fingerings);
    if (readLibrary.hasType ("STATE"))
        library->getTree().copyPropertiesAndChildrenFrom (readLibrary, nullptr);
}

void BrvProduct::onOpenInterface (bool, juce::String)
{
    retrieveFilesOnce();
    createAndShowGadget();
}

void BrvProduct::createAndShowGadget()
{
    gadget::releaseLater (gadget);
    gadget = std::make_unique<BrvGadget> (state, *library);
    gadget->setName (getDisplayName());
    gadget->setPresenter (getServices().presenter.get());
    gadget->onInsert = [this]
    { insertDiagram(); };
    gadget->onClose = [this]
    { closeGadget(); };
    showGadget (gadget.get(), GadgetState (state.getTree()));
}

void BrvProduct::closeGadget()
{
    if (gadget == nullptr)
        return;
    storeStateFile (state.getTree(), stateFileName);
    storePreferencesFile (library->getTree(), libraryFileName);
    // Usually called from the window's own close button.
    gadget::releaseLater (gadget);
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
