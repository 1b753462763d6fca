// cvt_showcase: paints Corvent's chat window over a short conversation, its
// settings dialog (signed out) and its feedback dialog, in the kit's look,
// into <folder>/corvent-chat.png, corvent-settings.png and
// corvent-feedback.png (scripts/screenshots.sh runs it).

#include "tools/cvt/model/State.h"
#include "tools/cvt/service/AccountClient.h"
#include "tools/cvt/ui/CvtGadget.h"
#include "tools/cvt/ui/FeedbackDialog.h"
#include "tools/cvt/ui/SettingsDialog.h"

#include "tests/tools/support/DriverSupport.h"
#include "tests/tools/support/ShowcaseSupport.h"

// Runs as a lambda handed to runShowcase, which supplies the output folder. One state and one set
// of preferences, both built in memory, feed the account client, the chat window and the settings
// dialog, so they are declared first and outlive them. Each window is written out right after it
// is built. The lambda answers 0 when all three snapshots report success and 1 otherwise.
int main (int argc, char** argv)
{
    return qvdrv::runShowcase (argc, argv, "cvt_showcase", "<folder>", [] (const juce::File& folder)
                               {
        folder.createDirectory();
        auto stateTree = cvt::makeEmptyState();
        auto prefsTree = cvt::makeEmptyPreferences();
        cvt::State state (stateTree);
        cvt::Preferences prefs (prefsTree);
        state.addMessage ("info", "Welcome to Corvent Assistant. Sign in to start.", { "signIn" });
        state.addMessage ("user", "Delete bars 1 to 3");
        state.addMessage ("proposal", "This will:\n- delete bars 1 to 3 in all staves");
        state.addMessage ("assistant", "Done. Deleted bars 1 to 3.");
        state.addMessage ("error", "Corvent Assistant server error 502.", { "feedback" });

        cvt::AccountClient account (state, prefs, {});
        cvt::CvtGadget chat (state, prefs, account);
        chat.getInput().setText ("Transpose the flute up an octave");
        bool ok = qvdrv::writeSnapshot (chat, folder.getChildFile ("corvent-chat.png"));

        cvt::SettingsDialog settings (prefs, cvt::AccountStatus (state.getAccountStatus()), account, cvt::SettingsDialog::UsageLog {});
        // The call stands to the left of "&& ok" so that it runs even when an earlier snapshot
        // failed. With ok first, short-circuiting would skip the remaining pictures after one
        // failure.
        ok = qvdrv::writeSnapshot (settings.getContent(), folder.getChildFile ("corvent-settings.png")) && ok;

        cvt::FeedbackDialog feedback ({ "turn-12", "Delete bars 1 to 3", "Bars 1 to 3 were deleted in the flute only.", {} }, false);
        ok = qvdrv::writeSnapshot (feedback.getContent(), folder.getChildFile ("corvent-feedback.png")) && ok;
        return ok ? 0 : 1; });
}
