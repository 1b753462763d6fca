#pragma once

#include "engine/product/Product.h"
#include "tools/oxt/IOxtera.h"
#include "tools/oxt/io/DecodeMode.h"

namespace oxt
{
/** The Oxtera tool. */
class Oxtera : public Product,
               public IOxtera
{
public:
    static constexpr const char* productCode = "OXT";

    /** Builds the tool unwired, with its empty score tree and the one score
        and selection service over it, which live as long as the tool. */
    Oxtera();
    ~Oxtera() override;

    juce::String getCode() const override { return productCode; }
    juce::String getInternalName() const override { return "Oxtera"; }
    juce::String getDisplayName() const override { return "Oxtera"; }
    juce::String getPlgFileContents() override;
    void onOpenInterface (bool firstOpen, juce::String payload) override;

    Score& getScore() override { return score; }
    SelectionSvc& getSelectionSvc() override { return selection; }
    Transport& getTransport() override { return transport; }
    MediaPeakCache& getMediaPeakCache() override { return peakCache; }

    /** Hands a score description from the host to the score loader, then
        does what follows a rebuilt score: the transport's play-line delay
        from the sound set, a fresh probe of the media the score metadata
        lists and, after a full load, the sidecar folder's media and clips.
        Answers whether the reply was accepted (false for one that is no
        JSON object, which changes nothing). */
    bool loadScore (const juce::var& reply, score::io::DecodeMode mode);

private:
    juce::ValueTree scoreTree;
    Score score;
    SelectionSvc selection;
    Transport transport;
    MediaPeakCache peakCache;
};
} // namespace oxt
