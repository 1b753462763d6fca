#pragma once

#include "engine/values/NamedEnum.h"
#include "tools/vd/model/Ids.h"

#include <juce_data_structures/juce_data_structures.h>

namespace vd
{
/** Where a stem's export stands; stored and shown as text. */
enum class VdStemExportStatus
{
    Idle = 0,
    Cued = 1,
    Processing = 2,
    Failed = 3,
    Exported = 4
};

struct VdStemExportStatusNames
{
    using Value = VdStemExportStatus;
    static constexpr const char* names[] = { "Idle", "Cued", "Processing", "Failed", "Exported" };
    static constexpr Value fallback = VdStemExportStatus::Idle;
    static constexpr bool unknownWritesEmpty = true;
};

/** "Idle" ... "Exported" and back: anything else reads Idle, and a value
    out of range writes the empty text. */
using VdStemExportStatusText = values::EnumText<VdStemExportStatusNames>;

/** The tool's own state (tree VD_STATE): the audio options and the window's
    placement. Each option reads "Default" when absent. */
class VdState
{
public:
    VdState() : tree (ids::VD_STATE) {}
    explicit VdState (juce::ValueTree t) : tree (std::move (t)) {}

    juce::ValueTree getTree() const { return tree; }

    juce::String getAudioFormat() const { return option (ids::audioFormat); }
    juce::String getBitDepth() const { return option (ids::bitDepth); }
    juce::String getBitRate() const { return option (ids::bitRate); }
    juce::String getSampleRate() const { return option (ids::sampleRate); }

private:
    juce::String option (const juce::Identifier& property) const;

    juce::ValueTree tree;
};

/** The stem list of the score worked on (tree SCORE_STATE), kept inside
    the score between summonses. */
class VdScoreState
{
public:
    /** One STEM node. */
    class Stem
    {
    public:
        explicit Stem (juce::ValueTree t = juce::ValueTree (ids::STEM)) : tree (std::move (t)) {}

        juce::ValueTree getTree() const { return tree; }
        bool isValid() const { return tree.isValid(); }

        /** 0 when absent. */
        int getId() const { return (int) tree.getProperty (ids::id, 0); }
        juce::String getName() const { return tree[ids::name].toString(); }
        /** Exported when true or absent. */
        bool isSelected() const { return (bool) tree.getProperty (ids::selected, true); }
        VdStemExportStatus getExportStatus() const;

        void setId (int id) { tree.setProperty (ids::id, id, nullptr); }
        void setName (const juce::String& name) { tree.setProperty (ids::name, name, nullptr); }
        void setSelected (bool on) { tree.setProperty (ids::selected, on, nullptr); }
        void setExportStatus (VdStemExportStatus status);

    private:
        juce::ValueTree tree;
    };

    /** The STEM_LIST node. */
    class StemList
    {
    public:
        explicit StemList (juce::ValueTree t) : tree (std::move (t)) {}

        juce::ValueTree getTree() const { return tree; }

        /** stemIdAutoIncr + 1 (1 when absent), written back at once. */
        int generateNextStemId();

        /** Appends the stem only when its id is present and not 0. */
        void appendStem (const Stem& stem);

        void removeStem (const Stem& stem) { tree.removeChild (stem.getTree(), nullptr); }

        juce::Array<Stem> getStems() const;

    private:
        juce::ValueTree tree;
    };

    VdScoreState() : tree (ids::SCORE_STATE) {}
    explicit VdScoreState (juce::ValueTree t) : tree (std::move (t)) {}

    juce::ValueTree getTree() const { return tree; }

    juce::String getExportFolder() const { return tree[ids::exportFolder].toString(); }
    void setExportFolder (const juce::String& path) { tree.setProperty (ids::exportFolder, path, nullptr); }

    StemList getOrCreateStemList();

    /** The stems in list order; creates nothing, so listeners may call it
        while the tree changes. */
    juce::Array<Stem> getStems() const { return StemList (tree.getChildWithName (ids::STEM_LIST)).getStems(); }

    /** The first STEM whose id equals id (a missing id counts as 0), or an
        invalid stem. */
    Stem findStemById (int id) const;

    /** Replaces every property and child with those of the source; an
        invalid source empties the tree. The tree itself stays, so everything
        that listens to it follows. */
    void replaceWith (const juce::ValueTree& source);

private:
    juce::ValueTree tree;
};

namespace VdUtils
{
/** The stem name made from the host's short instrument names joined with
    "|": dots removed, blanks turned into "-", the names joined with "_",
    then made a legal file name. */
juce::String stemNameFromShortNameList (const juce::String& names);

/** A name the user typed for a stem, made a legal file name, as the stem's
    file is named after it. */
juce::String legalStemName (const juce::String& typed);
} // namespace VdUtils

/** The "exportStems" argument for one stem: the export folder, a list of
    that one stem (empty when no stem has the id) and the four audio
    options, in that order. */
juce::var buildExportArgForStem (const VdState& state, const VdScoreState& scoreState, int stemId);
} // namespace vd
