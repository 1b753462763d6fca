/*
 * Finds score files in a folder fixed at build time; open() builds on json(), so every call reads
 * and converts its file anew, with nothing cached.
 */
#include "tests/hosts/musicxml/RealScores.h"

#include "tests/hosts/manuscript/FakeScoreJson.h"
#include "tests/hosts/musicxml/MusicXmlScore.h"

namespace musicxml
{
juce::File RealScores::folder()
{
    return juce::File (QV_REAL_SCORES);
}

juce::StringArray RealScores::names()
{
    juce::StringArray found;
    // Subfolders are not searched.
    for (const auto& file : folder().findChildFiles (juce::File::findFiles, false, "*.mxl;*.xml"))
        found.add (file.getFileName());
    // The directory search promises no order; this case-sensitive sort makes it repeatable.
    found.sort (false);
    return found;
}

juce::var RealScores::json (const juce::String& name)
{
    return MusicXmlScore::read (folder().getChildFile (name));
}

std::shared_ptr<manuscript::FakeScore> RealScores::open (const juce::String& name)
{
    return manuscript::FakeScoreJson::fromJson (json (name));
}
} // namespace musicxml
