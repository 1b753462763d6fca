/*
 * Loads a tree file through a check, and reports a file that gave diagnostics instead of a tree.
 */
#include "engine/product/CheckedStateFiles.h"

void attemptRetrieveCheckedFile (Product& tool, juce::ValueTree& tree, const juce::File& file, const text::StateCheck& check)
{
    const auto read = text::readStateFile (file, check);
    // Repoints the caller's handle; other handles on the old tree keep the old data.
    if (read->tree.isValid())
        tree = read->tree;
    else if (! read.getDiagnostics().empty())
        tool.getServices().reportProblem (lang::Diagnostic::of (text::stateFileMovedAsideMessage (read)));
}
