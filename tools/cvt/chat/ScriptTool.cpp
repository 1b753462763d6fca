#include "tools/cvt/chat/ScriptTool.h"

namespace cvt
{
juce::String ScriptTool::promptSection()
{
    return "\nLive walks (runScript):\n";
}
} // namespace cvt
