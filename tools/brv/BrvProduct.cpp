#include "tools/brv/BrvProduct.h"

#include "tools/brv/model/PayloadKeys.h"
#include "tools/brv/svg/BrvSvgBuilder.h"

namespace brv
{
// A fingering is JSON inside the XML: one too deep to read puts its file
// aside rather than failing every time the tool opens.
BrvProduct::BrvProduct()
    : ToolShell (StateFile { .name = stateFileName, .jsonFields = { "fingering" } })
{
    declareFile ({ .name = libraryFileName, .folder = StateFolder::preferences, .type = "STATE", .jsonFields = { "fingering" } }, libraryTree);
}

BrvProduct::~BrvProduct() = default;

void BrvProduct::onOpenInterface (const Summons&)
{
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
    arg->setProperty (keys::fingering, fingering.toVar());
    arg->setProperty (keys::diagramSize, sizeText);
    arg->setProperty (keys::svgContent, BrvSvgBuilder().buildDiagram (fingering, size));
    return arg;
}

void BrvProduct::insertDiagram()
{
    insertAction.setArg (buildInsertArg (state));
    sendAction (insertAction, false);
}
} // namespace brv
