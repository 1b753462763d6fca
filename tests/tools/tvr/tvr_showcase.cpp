// tvr_showcase: paints Tovrin's window over a small engine folder, with rows
// in both lists and a pending move, and its Close Sibelius dialog, in the
// kit's look, into <folder>/tovrin.png and tovrin-close-sibelius.png
// (scripts/screenshots.sh runs it).

#include "tools/tvr/cache/PloguePluginCatalogMgr.h"
#include "tools/tvr/window/TvrDialog.h"
#include "tools/tvr/window/TvrGadget.h"

#include "tests/tools/support/DriverSupport.h"
#include "tests/tools/support/ShowcaseSupport.h"
#include "tests/tools/tvr/TvrWindowSupport.h"

namespace
{
// The texts below are written with plain line feeds, and the last argument turns these into CR LF
// in the file. The two flags keep it from being UTF-16 and from starting with a byte order mark.
void put (const juce::File& f, const char* text)
{
    f.replaceWithText (text, false, false, "\r\n");
}
} // namespace

int main (int argc, char** argv)
{
    return qvdrv::runShowcase (argc, argv, "tvr_showcase", "<folder>", [] (const juce::File& folder)
                               {
        // Only the temporary name is used, as a folder: createDirectory() below makes it together
        // with PlogueEngine inside it.
        const juce::TemporaryFile temp;
        const auto engine = temp.getFile().getChildFile ("PlogueEngine");
        engine.createDirectory();
        put (engine.getChildFile ("vstfilelist_x64.cache"),
             "/vst/Reverb.vst:1:1\n/vst/Tape Echo.vst:2:2\n/vst/Granular.vst:3:3\n/vst/Old Synth.vst:4:4\n/vst/Crusher.vst:5:5\n");
        put (engine.getChildFile ("vst_x64.cache"),
             "/vst/Reverb.vst;;Hall Reverb;Acme Audio;1\n/vst/Tape Echo.vst;;Tape Echo;Driftwood;1\n"
             "/vst/Granular.vst;;Granular Clouds;Mist Labs;0\n/vst/Old Synth.vst;;Old Synth;Vintage Co;0\n"
             "/vst/Crusher.vst;;Bit Crusher;Acme Audio;1\n");
        // Old Synth repeats its line from the file list here, so it starts out blacklisted.
        put (engine.getChildFile ("vst_filter_x64.cache"), "/vst/Old Synth.vst:4:4\n");
        put (engine.getChildFile ("au_x64.cache"), "Acme;1;aufx;revb;a;b;c;d;Acme Audio;Room Verb;z\nMist;1;aumu;syn1;a;b;c;d;Mist Labs;Pad Machine;z\n");
        // These are Pad Machine's fields from the line above in the order of the filter file:
        // "Mist;1;aumu;syn1" becomes "aumu;syn1;Mist;1", with the vendor after it.
        put (engine.getChildFile ("au_filter_x64.cache"), "aumu;syn1;Mist;1;Mist Labs\n");

        tvr::PloguePluginCatalogMgr catalogue { tvr::PloguePathsSvc (engine) };
        catalogue.refresh();
        tvr::State state;
        tvr::TvrGadget gadget (state, &catalogue);
        // Granular is moved and so appears as pending in the other list, while Reverb is only
        // checked and stays where it is as a selected row. The status text is set by hand; no
        // folder is opened.
        tvrtest::clickRow (gadget.getAvailableList(), "/vst/Granular.vst");
        gadget.transferToBlacklist();
        tvrtest::clickRow (gadget.getAvailableList(), "/vst/Reverb.vst");
        gadget.setStatusMessage ("Opened PlogueEngine folder in Explorer/Finder.");

        const auto file = folder.getChildFile ("tovrin.png");
        // Both pictures go into this folder, which has to exist before the first is written.
        file.getParentDirectory().createDirectory();
        tvr::RequestCloseSibeliusDialog dialog;
        dialog.setContentComponentSize (480, 200);
        // The dialog is painted through its content, without its window frame. If the first
        // picture fails, the second is not tried, and the result is 1.
        const bool written = qvdrv::writeSnapshot (gadget, file)
                             && qvdrv::writeSnapshot (*dialog.getContentComponent(), folder.getChildFile ("tovrin-close-sibelius.png"));
        return written ? 0 : 1; });
}
