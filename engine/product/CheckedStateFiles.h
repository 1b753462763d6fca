#pragma once

#include "engine/product/Product.h"
#include "engine/text/OutsideText.h"

// A tool's state and preference files whose trees hold more than XML can
// check: JSON texts in properties (a clip, a fingering) that the tool parses
// later. A file whose tree the check refuses is put aside as an unreadable
// one is, the user is told, and the tool opens on its defaults, instead of
// failing on the same file every time it opens. Message thread.

/** Replaces the tree from the file when it holds one that passes the check
    (any tree, with an empty check); otherwise the tree stays, and a file
    that was there is put aside and reported. */
void attemptRetrieveCheckedFile (Product& tool, juce::ValueTree& tree, const juce::File& file, const text::StateCheck& check);
