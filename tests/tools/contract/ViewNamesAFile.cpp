// Compiled as a view's own file would be: with QV_OFFENCE 0 it uses a view's
// header and a lower layer's, which names juce::File, and compiles; the
// offences name juce::File in the view itself, which must not compile.
#include "engine/text/KeptFile.h"
#include "tools/brv/window/BrvGadget.h"

#line 8 "tools/probe/window/ProbeView.cpp"
namespace probe
{
juce::String nameOf (const text::KeptFile& kept)
{
    return kept.getName();
}

#if QV_OFFENCE == 1
juce::String folderOf (const juce::String& path)
{
    return juce::File (path).getParentDirectory().getFullPathName();
}
#elif QV_OFFENCE == 3
void choose (std::function<void (const juce::File&)> picked)
{
    picked ({});
}
#endif
} // namespace probe
