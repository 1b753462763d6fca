#include "engine/product/CheckedStateFiles.h"

namespace
{
// The file's tree replaces the caller's only when the file holds one that
// passes the check; otherwise the file is put aside and reported, and the
// caller's defaults stay.
void replaceFromCheckedFile (Product& tool, juce::ValueTree& tree, const juce::File& file, const text::StateCheck& check)
{
    const auto read = text::readStateFile (file, check);
    if (read->tree.isValid())
        tree = read->tree;
    else if (! read.getDiagnostics().empty())
        tool.getServices().reportProblem (lang::Diagnostic::of (text::stateFileMovedAsideMessage (read)));
}
} // namespace

void retrieveCheckedStateFileInPlace (Product& tool, juce::ValueTree tree, const juce::String& fileName, const text::StateCheck& check)
{
    juce::ValueTree read (tree.getType());
    replaceFromCheckedFile (tool, read, tool.getStateDir().getChildFile (fileName), check);
    if (read.hasType (tree.getType()))
        tree.copyPropertiesAndChildrenFrom (read, nullptr);
}

void attemptRetrieveCheckedPreferencesFile (Product& tool, juce::ValueTree& tree, const juce::String& fileName, const text::StateCheck& check)
{
    replaceFromCheckedFile (tool, tree, tool.getOrCreatePreferencesDir().getChildFile (fileName), check);
}
