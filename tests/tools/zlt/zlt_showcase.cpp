// zlt_showcase: paints Zeltran's window in the kit's look, once with a
// fetched clip on its export chip (zeltran-export.png) and once in import
// mode with its empty well asking for a MIDI file (zeltran-import.png),
// into <folder> (scripts/screenshots.sh runs it).

#include "tools/zlt/ui/ZltGadget.h"

#include "tests/support/FakeToolFiles.h"
#include "tests/tools/support/DriverSupport.h"
#include "tests/tools/support/ShowcaseSupport.h"

namespace
{
const char* fetchedClip = R"({"barList": [{"barNumber": 1, "meter": "4/4", "length": 1024}, {"barNumber": 2, "meter": "4/4", "length": 1024}],
    "staffList": [{"header": {"staffNum": 1}, "staffBarList": [
        {"barNumber": 1, "potList": [
            {"position": 0, "duration": 256, "voice": 1, "noteList": [{"pitch": 60}]},
            {"position": 256, "duration": 256, "voice": 1, "noteList": [{"pitch": 64}]},
            {"position": 512, "duration": 256, "voice": 1, "noteList": [{"pitch": 67}]},
            {"position": 768, "duration": 256, "voice": 1, "noteList": [{"pitch": 72}]}], "commandList": []},
        {"barNumber": 2, "potList": [
            {"position": 0, "duration": 512, "voice": 1, "noteList": [{"pitch": 71}, {"pitch": 67}]},
            {"position": 512, "duration": 512, "voice": 1, "noteList": [{"pitch": 65}]}], "commandList": []}]}]})";
} // namespace

int main (int argc, char** argv)
{
    return qvdrv::runShowcase (argc, argv, "zlt_showcase", "<folder>", [] (const juce::File& folder)
                               {
        folder.createDirectory();
        const auto noFolder = [] (const juce::var&) { return lang::Outcome<juce::String>::failure (lang::Diagnostic::of ("no drag file")); };

        zlt::State exportState;
        const auto clip = juce::JSON::parse (fetchedClip);
        exportState.setChipContentVar (clip);
        qvtest::FakeToolFiles files;
        zlt::ZltGadget exporting (exportState, files, noFolder);
        exporting.setExportClip (clip); // the slide-in starts with the chip in place

        zlt::State importState;
        importState.getTree().setProperty (zlt::State::transferMode, "Import", nullptr);
        zlt::ZltGadget importing (importState, files, noFolder);

        const bool written = qvdrv::writeSnapshot (exporting, folder.getChildFile ("zeltran-export.png"))
                             && qvdrv::writeSnapshot (importing, folder.getChildFile ("zeltran-import.png"));
        return written ? 0 : 1; });
}
