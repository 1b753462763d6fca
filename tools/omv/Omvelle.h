#pragma once

#include "engine/action/NamedAction.h"
#include "engine/product/ToolShell.h"
#include "lang/Outcome.h"
#include "tools/omv/HostScoreStatusWindow.h"
#include "tools/omv/rounding/State.h"
#include "tools/omv/ui/CallbackTimer.h"
#include "tools/omv/ui/MainWindow.h"

namespace omv
{
/** Has Sibelius save the active score as a PDF: {scoreAndParts}. */
inline NamedAction actionLoadHostScore() { return NamedAction ("loadHostScore"); }

/** The PDF a summons names: the payload's "pdfPath" when the payload is a
    JSON object and the path is absolute; an empty File otherwise. */
juce::File pdfOfSummons (const juce::String& payload);

/** What the host's answer to "loadHostScore" says; anything but an object
    is no answer at all (the failure, no folder, no PDF). */
struct HostScoreAnswer
{
    /** Whether the host saved the score, or the sentence the user is shown:
        its own "error", else that the score could not be loaded. */
    lang::Outcome<bool> result = lang::Outcome<bool>::failure ("Could not load the current score from Sibelius.");
    juce::File pdf; ///< "pdfPath" when absolute
    juce::File scoreFolder; ///< "scoreFolder" when absolute
};

HostScoreAnswer readHostScoreAnswer (const juce::var& reply);

/** The Omvelle tool: its state, its window and "Load current score", which
    asks Sibelius to export the open score and opens the PDF it wrote. */
class Omvelle : public ToolShell<State, MainWindow>
{
public:
    static constexpr ToolFacts facts { .code = "OMV",
                                       .internalName = "Omvelle",
                                       .displayName = "Omvelle",
                                       .hosts = { .sibelius = true, .standAlone = true },
                                       .outlivesHost = true,
                                       .windowKeepsKit = true,
                                       .cover = "images/omv-cover.png" };
    static constexpr const char* stateFileName = "Omvelle.xml";

    using CallbackTimer = omv::CallbackTimer;

    Omvelle();
    ~Omvelle() override;

    const ToolFacts& getFacts() const override { return facts; }
    void onOpenInterface (const Summons& summons) override;

    void openWindow();
    void closeWindow();
    void loadHostScore();
    void hostScoreProbeHandleReply (int requestId, juce::var reply);
    void loadHostScoreHandleReply (juce::var reply);
    void finishHostScoreLoad();

    MainWindow* getMainWindow() { return getWindow(); }
    HostScoreStatusWindow* getStatusWindow() { return statusWindow.get(); }

private:
    void onEnding() override;
    void alert (const juce::String& text);
    /** The session files are opened through, made when first needed. */
    std::shared_ptr<pipeline::Session> getSession();
    /** The window's open and save dialogs, answered to its view. */
    void chooseFile();
    void chooseExport();

    // Shared with the window's view, which may outlive the tool by a moment;
    // let go when the window closes, so that the work under way goes with
    // the view.
    std::shared_ptr<pipeline::Session> session;
    SecondaryWindow<HostScoreStatusWindow> statusWindow;
    NamedAction loadAction = actionLoadHostScore();
    CallbackTimer hintTimer;
    int hostRequestId = 0;
};
} // namespace omv
