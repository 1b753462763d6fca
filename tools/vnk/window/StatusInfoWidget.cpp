/*
 * Turns the state of the export into at most two lines of text and draws them. syncFromState()
 * builds the text and asks for a repaint, while paint() only draws what is stored. The text is
 * built at construction and again when the procedure's status or the current part index changes.
 */
#include "tools/vnk/window/StatusInfoWidget.h"

#include "tools/vnk/window/Constants.h"
#include "ui/gfx/FontStyle.h"

namespace vnk
{
StatusInfoWidget::StatusInfoWidget (ScoreState s) : scoreState (s), tree (s.getTree())
{
    setInterceptsMouseClicks (false, false);
    tree.addListener (this);
    syncFromState();
}

StatusInfoWidget::~StatusInfoWidget()
{
    tree.removeListener (this);
}

void StatusInfoWidget::syncFromState()
{
    firstLine = {};
    secondLine = {};
    switch (scoreState.getProcedureExportStatus())
    {
        case ExportStatus::Finished: firstLine = "EXPORT FINISHED"; break;
        case ExportStatus::InProgress:
            firstLine = "EXPORTING";
            // With parts 0 to 3, part 1 unticked and part 2 current, the position is 2 and the
            // count 3, so the line reads "(2/3) " and the name. An index that no part has leaves
            // this line empty.
            if (const auto part = scoreState.findPartByIndex (scoreState.getCurrentPartIndex()); part.isValid())
                secondLine = "(" + juce::String (scoreState.getCurrentPartPositionWithinSelected()) + "/"
                             + juce::String (scoreState.getSelectedCount()) + ") " + part.getName();
            break;
        case ExportStatus::Pending: break;
    }
    repaint();
}

void StatusInfoWidget::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (Constants::kOverlayColor));
    auto area = getLocalBounds();
    if (firstLine.isNotEmpty())
    {
        const auto font = gfx::getFont (gfx::FontStyle::PanelCaption);
        g.setFont (font);
        // removeFromTop() also shrinks area, so the second line falls below the first.
        g.drawText (firstLine, area.removeFromTop (juce::jmin (getHeight(), juce::roundToInt (font.getHeight()))),
                    juce::Justification::centredLeft, true);
    }
    if (secondLine.isNotEmpty())
    {
        gfx::setFont (g, gfx::FontStyle::PanelText);
        g.drawText (secondLine, area, juce::Justification::centredLeft, true);
    }
}

void StatusInfoWidget::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    if (changed == tree && (property == ids::procedureExportStatus || property == ids::currentPartIndex))
        syncFromState();
}
} // namespace vnk
