#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oxt
{
/** A component on which a tool paints its hints (lasso, ghosts, erase
    zones), through the one painter registered on it. */
class ToolCanvas : public virtual juce::Component
{
public:
    class HintsPainter
    {
    public:
        virtual ~HintsPainter() = default;
        virtual void paintHints (ToolCanvas& canvas, juce::Graphics& g) = 0;
    };

    ~ToolCanvas() override = default;

    /** Null removes the painter; the painter is not owned. */
    void setHintsPainter (HintsPainter* painter) { hintsPainter = painter; }
    HintsPainter* getHintsPainter() const { return hintsPainter; }

    /** Nothing without a painter. */
    void paintToolHints (juce::Graphics& g)
    {
        if (hintsPainter != nullptr)
            hintsPainter->paintHints (*this, g);
    }

private:
    HintsPainter* hintsPainter = nullptr;
};
} // namespace oxt
