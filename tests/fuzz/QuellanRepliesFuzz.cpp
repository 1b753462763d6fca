#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/qln/Quellan.h"

#include <cstdlib>

namespace qvfuzz
{
// The notes come in a reply frame from Sibelius, or in the MuseScore reply
// file; the frame's bound is the larger.
const size_t quellanRepliesMaxBytes = comm::invocation::maxIncomingFrameBytes + 1;

namespace
{
    // Every note the preset charts gets a fingering of six holes.
    void chart (const juce::var& notes, qln::QlnFluteType type)
    {
        static qln::QlnFingeringMapper factory { qln::QlnPreferences() };
        static const bool loaded = factory.loadCorrespondingPreset().ok();
        if (! loaded)
            std::abort();
        const auto read = qln::Quellan::fingeringsOfNotes (notes, factory, type);
        if (! read.ok())
        {
            // Refused only for an array past the bound, by its name.
            if (! notes.isArray() || notes.size() <= qln::Quellan::maxNotes.value || ! read.errorText().contains (qln::Quellan::maxNotes.name))
                std::abort();
            return;
        }
        const auto& charted = read.get();
        qln::QlnActionAutoInsertApply::buildArg (type, charted);
        if (const auto* array = charted.getArray())
            for (const auto& note : *array)
                if (const auto fingering = note["fingering"].toString(); note.hasProperty ("fingering") && (fingering.length() != 6 || ! fingering.containsOnly ("01H")))
                    std::abort();
    }
} // namespace

void quellanReplies (const std::uint8_t* data, size_t size)
{
    // The answer to "autoInsert" from Sibelius: the notes themselves.
    chart (hostReplyOf (data, size), { qln::QlnFluteType::SixHole });
    chart (hostReplyOf (data, size), { qln::QlnFluteType::FiveHole });

    // And from MuseScore: the reply file to the command of this id, whose
    // "notes" are charted the same way.
    const auto file = scratchFileWith ("musescore-to-qln.json", data, size);
    if (file == juce::File())
        return;
    const auto reply = qln::MuseScoreFileBridge::tryReadReply (file.getParentDirectory(), "6f1c2d3e-4b5a-4c7d-8e9f-0a1b2c3d4e5f");
    if (reply.pending && (reply.result.ok() || ! reply.body.isVoid()))
        std::abort();
    if (reply.result.ok())
        chart (reply.body.getProperty ("notes", {}), { qln::QlnFluteType::SixHole });
}
} // namespace qvfuzz
