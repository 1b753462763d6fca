#pragma once

#include "tools/omv/ui/PdfiumRenderer.h"
#include "tools/omv/ui/ViewController.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace omv
{
/** One preview pane: asks the renderer for exactly the visible part of the
    current page and paints the last picture it accepted, stretched into
    place until its replacement arrives. While mirroring another pane it
    paints that pane's picture and asks for none of its own. */
class PreviewPane : public juce::Component,
                    private juce::AsyncUpdater,
                    private ViewController::Listener
{
public:
    struct Rendered
    {
        juce::Image image;
        PdfiumRenderer::RenderRequest request;
    };

    PreviewPane (ViewController& controller, PdfiumRenderer& renderer, int slot);
    ~PreviewPane() override;

    /** Run after each picture the pane accepts. */
    std::function<void()> onRendered;

    /** keepPicture: the old picture stays until the new document's arrives. */
    void setDocument (PdfiumRenderer::Bytes pdf, bool keepPicture);
    void setLabel (const juce::String& text, bool highlighted);
    void setEmptyText (const juce::String& text);
    void setMirrorSource (PreviewPane* other);

    PdfiumRenderer::Bytes getSource() const { return source; }
    const Rendered& getRendered() const { return rendered; }
    PreviewPane* getMirror() const { return mirror; }
    juce::String getLabel() const { return label; }
    bool isLabelHighlighted() const { return labelHighlighted; }

    /** Takes a finished picture unless it belongs to another document. */
    void renderDone (const juce::Image& image, const PdfiumRenderer::RenderRequest& request);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify (const juce::MouseEvent& e, float scaleFactor) override;

private:
    void handleAsyncUpdate() override;
    void viewChanged() override;

    ViewController& controller;
    PdfiumRenderer& renderer;
    const int slot;
    PdfiumRenderer::Bytes source;
    Rendered rendered;
    PreviewPane* mirror = nullptr;
    juce::String label;
    bool labelHighlighted = false;
    juce::String emptyText;
    juce::Point<float> lastMouse;
};
} // namespace omv
