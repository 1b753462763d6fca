#pragma once

#include "tools/omv/ui/MainView.h"
#include "ui/gadget/StandardWindow.h"

namespace omv
{
/** The tool's window: the wordmark in a 48-pixel header over the main view.
    It places itself from windowState when built and writes its place back
    when asked. */
class MainWindow : public StandardWindow
{
public:
    /** With its view on the tool's session (MainView). */
    MainWindow (State state, std::shared_ptr<pipeline::Session> session);
    ~MainWindow() override;

    /** "x y width height" (a leading "fs" token is skipped); true when the
        rectangle is big enough and overlaps a display. */
    bool restoreBounds (const juce::String& text);
    void storeWindowState();

    MainView& getMainView() { return mainView; }
    const juce::ComponentBoundsConstrainer& getConstrainer() const { return constrainer; }
    bool hasLogo() const { return logo != nullptr; }
    /** Where the wordmark goes for the current width; empty when too narrow. */
    juce::Rectangle<float> getLogoArea() const;

    /** The centred default placement on a display of that user area. */
    static juce::Rectangle<int> defaultBounds (std::optional<juce::Rectangle<int>> userArea);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    State state;
    juce::ComponentBoundsConstrainer constrainer;
    MainView mainView;
    std::unique_ptr<juce::Drawable> logo;
};
} // namespace omv
