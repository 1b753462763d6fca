#pragma once

#include "tools/brv/model/BrvLibraryState.h"
#include "tools/brv/model/BrvState.h"
#include "tools/brv/window/BrvDiagramBuilder.h"
#include "tools/brv/window/BrvLibraryWidget.h"
#include "ui/gadget/Gadget2.h"
#include "ui/gadget/GadgetButton.h"
#include "ui/gui/BoundProperty.h"

#include <functional>

namespace brv
{
/** The three latched size buttons; "Mid" stands for "Default". */
class BrvDiagramSizeWidget : public juce::Component
{
public:
    explicit BrvDiagramSizeWidget (BrvState state);

    void syncFromState();
    void resized() override;

    GadgetButton& getSmall() { return small; }
    GadgetButton& getMid() { return mid; }
    GadgetButton& getBig() { return big; }

private:
    GadgetButton small, mid, big;
    BrvState state;
    gui::BoundProperty<juce::String> diagramSize; // the state's, as the buttons show it
};

/** Brevon's window: the diagram editor on the left; on the right the insert
    button, the sizes, the bass-note button and the library. Every control
    works on the tool's two trees. Message thread. */
class BrvGadget : public Gadget2
{
public:
    BrvGadget (BrvState state, BrvLibraryState library);
    ~BrvGadget() override;

    std::function<void()> onInsert;

    /** Where the library asks before removing an item, and where a bass
        note that cannot be added is refused. */
    void setPresenter (platform::IPresenter* p)
    {
        presenter = p;
        libraryWidget.setPresenter (p);
    }

    void syncFromState();
    void toggleBassNote();
    void addToLibrary();
    /** The name, without a trailing " (n)", made unique in the library by a
        " (n)" one above the highest taken. */
    juce::String utilsCreateUniqueName (juce::String name);

    void paintBodyOverlays (juce::Graphics& g) override;
    void paintOverlays (juce::Graphics& g) override;
    void afterResized() override;

    GadgetButton& getInsertButton() { return insertButton; }
    GadgetButton& getAddToLibraryButton() { return addToLibraryButton; }
    GadgetButton& getBassNoteButton() { return bassNoteButton; }
    BrvDiagramBuilder& getDiagramBuilder() { return diagramBuilder; }
    BrvDiagramSizeWidget& getSizeWidget() { return sizeWidget; }
    BrvLibraryWidget& getLibraryWidget() { return libraryWidget; }

private:
    BrvState state;
    BrvLibraryState library;
    GadgetButton insertButton, addToLibraryButton, bassNoteButton;
    BrvDiagramBuilder diagramBuilder;
    BrvDiagramSizeWidget sizeWidget;
    BrvLibraryWidget libraryWidget;
    juce::Image logo, background;
    platform::IPresenter* presenter = nullptr;
    gui::BoundProperty<juce::String> fingeringText; // the state's fingering, whose bass note the button shows

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrvGadget)
};
} // namespace brv
