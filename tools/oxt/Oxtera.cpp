#include "tools/oxt/Oxtera.h"

#include "engine/product/PlgFileContents.h"
#include "tools/oxt/audio/MediaProbe.h"
#include "tools/oxt/audio/SidecarMedia.h"
#include "tools/oxt/io/ScoreLoader.h"
#include "tools/oxt/io/SidecarStore.h"
#include "tools/oxt/lanes/ModifierRules.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/SnapSettings.h"

namespace oxt
{
Oxtera::Oxtera()
    : scoreTree (ids::SCORE), score (scoreTree), selection (score)
{
    SnapSettings::setGridBypassQuery (&lanes::isGridBypassHeld);
}

Oxtera::~Oxtera() = default;

juce::String Oxtera::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Oxtera.plg").get();
}

void Oxtera::onOpenInterface (bool, juce::String)
{
}

bool Oxtera::loadScore (const juce::var& reply, score::io::DecodeMode mode)
{
    const auto decoded = score::io::ScoreLoader (score).decode (reply, mode);

    if (! decoded.wholeScore)
        return decoded.accepted;

    transport.setPlayLineDelayMillis (score.getOrCreateSoundSet().getPlayLineDelayMillis());

    if (decoded.metaDataRead)
        audio::resolveAll (score.getOrCreateScoreMetaData().getOrCreateMediaRegistry());

    // A refresh keeps the audio tracks as they were, with clips that may be
    // newer than the sidecar files: only a full load reads the folder. The
    // peaks follow the score's file either way.
    if (mode == score::io::DecodeMode::Full)
        audio::SidecarMedia::load (score, &peakCache);
    else
        peakCache.setPeaksDir (sidecar::SidecarStore::pathsOf (score).peaks);

    return true;
}
} // namespace oxt
