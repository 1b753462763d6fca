#pragma once

#include "engine/product/ToolShell.h"
#include "tools/brv/BrvActions.h"
#include "tools/brv/model/BrvLibraryState.h"
#include "tools/brv/model/BrvState.h"
#include "tools/brv/window/BrvGadget.h"

#include <memory>

namespace brv
{
/** The Brevon tool: cello chord diagrams drawn in its window, kept in a
    library and inserted into the score as SVG graphics. Message thread. */
class BrvProduct : public ToolShell<BrvState, BrvGadget>
{
public:
    static constexpr ToolFacts facts { .code = "BRV",
                                       .internalName = "Brevon",
                                       .displayName = "Brevon" };
    static constexpr const char* stateFileName = "state.xml";
    static constexpr const char* libraryFileName = "library.xml";

    BrvProduct();
    ~BrvProduct() override;

    const ToolFacts& getFacts() const override { return facts; }
    void onOpenInterface (const Summons& summons) override;

    /** Opens a fresh window on the two trees, replacing an open one. */
    void createAndShowGadget();
    /** Writes both files, then lets the window go. */
    void closeGadget() { closeWindow(); }

    /** Sends the current diagram, its size and its SVG text to the host. */
    void insertDiagram();
    /** The argument of "insertDiagram" for the state: {"fingering" (object),
        "diagramSize" ("Small", "Default" or "Big"), "svgContent"}. */
    static juce::var buildInsertArg (const BrvState& state);

    juce::ValueTree getLibrary() const { return library->getTree(); }
    BrvGadget* getGadget() const { return getWindow(); }

private:
    NamedAction insertAction = brvActionInsertDiagram();
    std::unique_ptr<BrvLibraryState> library = std::make_unique<BrvLibraryState>();
    juce::ValueTree libraryTree = library->getTree();
};
} // namespace brv
