#pragma once

#include "tools/oxt/model/KeyEditorActiveTool.h"
#include "tools/oxt/model/KeyEditorState.h"
#include "tools/oxt/window/SnapToolbar.h"
#include "tools/oxt/window/TransportBar.h"
#include "ui/gui/BoundProperty.h"

#include <functional>
#include <memory>

namespace oxt
{

/** One mouse-tool button of the edit toolbar; the tool changes on the
    press. */
class EditToolbarButton : public juce::Component
{
public:
    static inline const juce::Colour unselectedColour { 0xff575756 };
    static inline const juce::Colour outlineColour { 0xff1d1d1b };
    static constexpr int cornerRadius = 3;

    /** 1 when the button's tool is the active tool. */
    int selected = 0;
    std::function<void()> onClick;

    void setToolId (KeyEditorActiveTool::Value id) { toolId = id; }
    KeyEditorActiveTool::Value getToolId() const { return toolId; }
    void setButtonImage (juce::Image newImage) { image = std::move (newImage); }
    void setColor (juce::Colour colour) { color = colour; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    KeyEditorActiveTool::Value toolId = KeyEditorActiveTool::Pointer;
    juce::Image image;
    juce::Colour color { 0xff666666 };
};

/** The note grids' mouse tools as buttons, and the snap toolbar. The
    active tool lives in the key editor state; each new toolbar sets it back
    to the pointer. */
class EditToolbar : public juce::Component
{
public:
    explicit EditToolbar (KeyEditorState& state);

    static int calcWidth() { return 204; }

    /** The fill colour a tool's button takes when selected. */
    static juce::Colour toolColour (KeyEditorActiveTool::Value id);

    EditToolbarButton& getPointerButton() { return *pointerButton; }
    EditToolbarButton& getPhantomButton() { return *phantomButton; }
    SnapToolbar& getSnapToolbar() { return snapToolbar; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void markSelected();

    KeyEditorState& state;
    std::unique_ptr<EditToolbarButton> pointerButton, phantomButton;
    SnapToolbar snapToolbar;
    gui::BoundProperty<KeyEditorActiveTool> activeTool; // the state's, as the buttons show it
};

/** The 30-pixel strip at the top of the key editor: the edit toolbar, then
    the transport bar. */
class MainToolbar : public juce::Component
{
public:
    MainToolbar (KeyEditorState& state, Transport& transport, OxtRoles<IOxtScore, IOxtTransport> tool);

    EditToolbar& getEditToolbar() { return editToolbar; }
    TransportBar& getTransportBar() { return transportBar; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    EditToolbar editToolbar;
    TransportBar transportBar;
};
} // namespace oxt
