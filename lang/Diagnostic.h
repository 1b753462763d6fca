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

    /** From 0, in bytes from the start of the input, for binary formats that
        have no lines (a PDF, a MIDI file); -1 when there is none. */
    juce::int64 offset = -1;

    /** The object the fault is in, as the format names it ("object 12 0",
        "track 3", a mailbox line); empty when there is none. */
    juce::String object;

    /** What the caller was doing when the fault came, as the user reads it
        before the place ("Could not open "), spacing and colon included;
        empty when the fault stands on its own. */
    juce::String lead;

    /** "KWE.plg:12:5: unknown name 'x'"; without a line, "KWE.plg: message".
        The file:line:column form is the one editors and terminals link. An
        offset and an object follow the place, each as one more part:
        "score.pdf: byte 812: object 12 0: bad stream length". A lead comes
        first, as it stands: "Could not open score.pdf: bad header". */
    juce::String toString() const;

    /** A fault with no place but its message. */
    static Diagnostic of (const juce::String& text);
};
} // namespace lang
