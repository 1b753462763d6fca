#pragma once

#include "engine/action/WebSocketAction.h"

namespace brv
{
/** Hands the host plug-in a diagram to file and place as a graphic. */
class BrvActionInsertDiagram final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "insertDiagram"; }
};
} // namespace brv
