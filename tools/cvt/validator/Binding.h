#pragma once

#include "tools/cvt/validator/Type.h"

#include <map>

namespace cvt
{
/** What a name of a scope holds while the validator walks a body. A binding
    declared with null or with an empty list and no annotation stays open
    until its first informative value or push settles its type. */
struct Binding
{
    Type type;
    bool declared = false;
    bool openList = false; // let x = []; nothing pushed yet
    bool openNull = false; // let x = null; nothing assigned yet
    bool isParam = false; // a parameter of the script function being checked
    int line = 0; // source line of the statement that settled it; 0 when none
    // What it holds, where the script wrote it: the host's named value of a
    // vocabulary (its name and the vocabulary, "AccentArtic" of
    // "articulations"), or a literal text; each empty when it holds
    // anything else or its last value is not one of those.
    juce::String constant, vocab, word;

    bool isOpen() const { return openList || openNull; }
};

/** The names visible at one point, in ordinal order. Blocks work on copies. */
using Scope = std::map<juce::String, Binding>;
} // namespace cvt
