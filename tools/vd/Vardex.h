#pragma once

#include "engine/product/ToolShell.h"
#include "platform/BackgroundJobs.h"
#include "tools/vd/VdActions.h"
#include "tools/vd/model/VdState.h"
#include "tools/vd/window/VdGadget.h"

#include <memory>
#include <optional>

namespace vd
{
/** The Vardex tool: keeps the score's stems (groups of staves) and exports
    the ticked ones as audio files, one host request at a time. Message
    thread. */
class Vardex : public ToolShell<VdState, VdGadget>
{
public:
    static constexpr ToolFacts facts { .code = "VD",
                                       .internalName = "Vardex",
                                       .displayName = "Vardex" };

    Vardex();
    ~Vardex() override;

    const ToolFacts& getFacts() const override { return facts; }

    /** Loads the score's folder and stored stems from the host's payload
        and shows a new window. A summons from the score whose stems the
        open window shows (same folder, and the score holds what the window
        last loaded or stored) first stores the shown stems into the score
        and keeps them, instead of taking the older list the payload carries. */
    void onOpenInterface (const Summons& summons) override;

    /** The score's folder, "|", and the stored per-score XML. */
    void processInitialPayload (const juce::String& payload);
    /** The score's stems a summons' payload carries ("folder|stored XML")
        read into the score state: its tree replaced by the XML's (empty
        when there is none or it cannot be read), and the payload's folder
        the export folder when the XML names none. */
    static void readPayload (const juce::String& payload, VdScoreState& into);
    /** The stem the host's answer to "addStemFromSelection" adds, named
        from its staves' short names; none when the answer is no object,
        counts no staves or gives no stem id. */
    static std::optional<VdScoreState::Stem> stemOfReply (const juce::var& reply);
    void createAndShowGadget();

    /** Writes the tool state file and the stems into the score, and
        releases the window. */
    void closeGadget();
    void storeScoreState();

    void addStemFromSelection();
    void removeStem (int stemId);

    /** Queues the ticked stems and sends the first. */
    void exportStems();
    void exportNextStem();
    void exportStemsHandleReply (const juce::var& reply);

    /** Re-encodes a file the host wrote when the user asked for the other
        container; touches only files directly in the export folder. The
        conversion reads and writes the whole stem, so it runs on a thread
        of its own; `then` runs on the message thread once it is over (at
        once when the file needs none), never once the tool has gone, with
        false when the conversion failed (out of memory, say), which the
        user is told. */
    void convertToFileFormat (const juce::File& file, const juce::String& audioFormat, std::function<void (bool finished)> then = {});

    /** Shows the export folder in the file manager when it exists. */
    void openExportFolder();

    VdScoreState getScoreState() const { return scoreState; }
    VdGadget* getGadget() const { return getWindow(); }

private:
    bool isSummonFromShownScore (const juce::String& payload) const;
    void finishStemExport (int stemId, bool written);

    // What the shown stem list was taken from or last written as: the
    // score's folder and the XML text the score holds.
    juce::String shownFolder, shownXml;

    VdScoreState scoreState;
    VdActionExportStems exportAction;
    juce::Array<int> exportQueue;
    int exportIndex = 0;
    int exportRun = 0; // counts export starts

    // One thread, started at the first conversion, converts one file at a
    // time; the tool's end stops the one under way at its next block and
    // waits for it. Its jobs hold nothing of the tool's.
    platform::BackgroundJobs conversions { "Vardex conversion" };
};
} // namespace vd
