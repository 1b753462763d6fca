#pragma once

#include <juce_core/juce_core.h>

namespace lang
{
/** One fault a front end found in a text, with its place. A front end hands a
    list of these back instead of opening an alert; its caller shows them. */
struct Diagnostic
{
    /** The file as the user knows it ("KWE.plg"); empty when there is none. */
    juce::String file;

    /** From 1; 0 when the fault has no place inside the text (a file too large
        to read, say). */
    int line = 0;

    /** From 1, in characters, as TextCursor counts them. */
    int column = 0;

    juce::String message;

    /** "KWE.plg:12:5: unknown name 'x'"; without a line, "KWE.plg: message".
        The file:line:column form is the one editors and terminals link. */
    juce::String toString() const;
};
} // namespace lang
