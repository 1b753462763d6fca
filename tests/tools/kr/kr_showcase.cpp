// kr_showcase: paints Kelvra's window on a three-page score, in the kit's
// look, into <folder>/kelvra.png (scripts/screenshots.sh runs it).

#include "tools/kr/model/KrState.h"
#include "tools/kr/script/LayoutScript.h"
#include "tools/kr/window/KrGadget.h"

#include "tests/tools/support/DriverSupport.h"
#include "tests/tools/support/ShowcaseSupport.h"

namespace
{
// Stands in for the real sender so the gadget can be built and painted; a layout script handed to
// it goes nowhere.
struct NoSender final : kr::IKrActionSender
{
    void applyLayoutScript (juce::String) override {}
};
} // namespace

int main (int argc, char** argv)
{
    return qvdrv::runShowcase (argc, argv, "kr_showcase", "<folder>", [] (const juce::File& folder)
                               {
        kr::KrState state;
        auto pages = state.getPageList();
        // Each page's second argument continues from the page before: 1 + 12 = 13, then 13 + 10 =
        // 23.
        pages.append (0, 1, 12, 3);
        pages.append (1, 13, 10, 2);
        pages.append (2, 23, 8, 4);
        state.setLayoutScript (kr::LayoutScript::write (pages));

        NoSender sender;
        // The gadget is declared after the state and sender it is given, so it is destroyed before
        // them.
        kr::KrGadget gadget (state, sender);
        const auto file = folder.getChildFile ("kelvra.png");
        file.getParentDirectory().createDirectory();
        return qvdrv::writeSnapshot (gadget, file) ? 0 : 1; });
}
