#include "engine/comm/CaughtException.h"

#include <exception>

namespace comm
{
void logCaughtException (const juce::String& place)
{
    juce::String what = "an exception that is not a std::exception";
    try
    {
        throw;
    }
    catch (const std::exception& e)
    {
        what = e.what();
    }
    catch (...)
    {
        // the text above names it: nothing more can be read from it
    }
    juce::Logger::writeToLog ("Quorvia Tools: " + place + ": " + what);
}
} // namespace comm
