#pragma once

#include "lang/Diagnostic.h"

#include <stdexcept>

namespace manuscript
{
/** One error found in a plug-in, while loading, checking or running it, in
    the runner's terms: the plug-in by name and the method it is in. Lines and
    columns count from 1 in the plug-in file; 0 when there is no place. */
struct Diagnostic
{
    juce::String plugin; // without ".plg"
    juce::String method; // empty for the file form itself
    int line = 0;
    int column = 0;
    juce::String message;

    /** The same error as any front end reports one: the file is the plug-in's
        file name and the method leads the message. */
    lang::Diagnostic toLang() const;

    /** "KWE.plg:12:5: Comm_initialise: unknown name 'x'". */
    juce::String toString() const;
};

/** A runtime fault inside a plug-in call. Natives throw it with the message
    alone; the interpreter fills in the place of the statement that ran. */
class ScriptError : public std::runtime_error
{
public:
    explicit ScriptError (const juce::String& message);
    ScriptError (const juce::String& message, Diagnostic where);

    const juce::String& getMessage() const { return diagnostic.message; }
    bool hasPlace() const { return placed; }
    const Diagnostic& getDiagnostic() const { return diagnostic; }
    void place (const juce::String& plugin, const juce::String& method, int line, int column);

private:
    Diagnostic diagnostic;
    bool placed = false;
};

/** Thrown by ExitPlugin and StopPlugin: the plug-in ends without a result. */
struct PluginStop
{
    juce::String message;
};
} // namespace manuscript
