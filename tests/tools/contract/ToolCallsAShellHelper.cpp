// A tool reaches its files and windows only by declaring them to its shell:
// with QV_OFFENCE 0 it does so and compiles; each other offence calls one of
// the shell's helpers itself, which must not compile.

#include "engine/product/ToolShell.h"

namespace
{
struct ProbeState
{
    ProbeState() = default;
    explicit ProbeState (juce::ValueTree t) : tree (std::move (t)) {}
    juce::ValueTree tree { "PROBE" };
    juce::ValueTree getTree() const { return tree; }
};

class ProbeTool : public ToolShell<ProbeState, Gadget2>
{
public:
    ProbeTool() : ToolShell ("state.xml") {}

    static constexpr ToolFacts facts { .code = "PRB", .internalName = "Probe", .displayName = "Probe" };
    const ToolFacts& getFacts() const override { return facts; }

    void onOpenInterface (const Summons&) override
    {
#if QV_OFFENCE == 0
        showWindow (std::make_unique<Gadget2> (GadgetState (state.getTree())));
#elif QV_OFFENCE == 1
        ShellHelpers::store (*this, getStateDir().getChildFile ("mine.xml"), state.getTree(), {}, false);
#elif QV_OFFENCE == 3
        Gadget2 gadget { GadgetState (state.getTree()) };
        ShellHelpers::showGadget (gadget, GadgetState (state.getTree()));
#elif QV_OFFENCE == 4
        readStateOnce();
#endif
    }
};
} // namespace

void probe()
{
    ProbeTool tool;
    tool.openInterface ({});
}
