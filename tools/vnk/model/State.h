#pragma once

#include "engine/values/NamedEnum.h"
#include "tools/vnk/model/Ids.h"

#include <juce_data_structures/juce_data_structures.h>

namespace vnk
{
/** What the parts procedure makes; stored and sent as text. */
enum class ExportMode
{
    CreateParts = 0,
    MakePdfs = 1,
    MakePdfFullScore = 2
};

/** Where the procedure, or one part, stands; stored as text. */
enum class ExportStatus
{
    Pending = 0,
    InProgress = 1,
    Finished = 2
};

struct ExportModeNames
{
    using Value = ExportMode;
    static constexpr const char* names[] = { "CreateParts", "MakePdfs", "MakePdfFullScore" };
    static constexpr Value fallback = ExportMode::CreateParts;
    static constexpr bool unknownWritesEmpty = true;
};

/** Anything unknown reads CreateParts; a value out of range writes the
    empty text. */
using ExportModeText = values::EnumText<ExportModeNames>;

struct ExportStatusNames
{
    using Value = ExportStatus;
    static constexpr const char* names[] = { "Pending", "InProgress", "Finished" };
    static constexpr Value fallback = ExportStatus::Pending;
    static constexpr bool unknownWritesEmpty = true;
};

/** Anything unknown reads Pending; a value out of range writes the empty
    text. */
using ExportStatusText = values::EnumText<ExportStatusNames>;

/** The tool's state (tree VNK_STATE): the part template and the window's
    placement. Kept in "Vinsker.xml". */
class State
{
public:
    State() : tree (ids::VNK_STATE) {}
    explicit State (juce::ValueTree t) : tree (std::move (t)) {}

    juce::ValueTree getTree() const { return tree; }

    /** The empty text when missing. */
    juce::String getPartTemplateFile() const { return tree[ids::partTemplateFile].toString(); }
    void setPartTemplateFile (const juce::String& path) { tree.setProperty (ids::partTemplateFile, path, nullptr); }
    bool getCreatePdf() const { return tree[ids::createPdf]; }

private:
    juce::ValueTree tree;
};

/** The score worked on (tree SCORE_STATE), in memory only: its parts and
    where the parts procedure stands. */
class ScoreState
{
public:
    /** One PART_ITEM node. */
    class PartItem
    {
    public:
        explicit PartItem (juce::ValueTree t = juce::ValueTree (ids::PART_ITEM)) : tree (std::move (t)) {}

        juce::ValueTree getTree() const { return tree; }
        bool isValid() const { return tree.isValid(); }

        /** 0 when missing. */
        int getPartIndex() const { return tree.getProperty (ids::partIndex, 0); }
        juce::String getName() const { return tree[ids::name].toString(); }
        juce::String getSibFile() const { return tree[ids::sibFile].toString(); }
        /** The PDF beside the part's score: its path with the extension
            ".pdf"; empty when the score's path is not absolute. */
        juce::String getPdfFile() const;
        /** Pending when missing. */
        ExportStatus getExportStatus() const { return ExportStatusText::fromString (tree[ids::exportStatus].toString()); }
        /** Selected when missing. */
        bool isSelected() const { return tree.getProperty (ids::selected, true); }

        void setPartIndex (int index) { tree.setProperty (ids::partIndex, index, nullptr); }
        void setName (const juce::String& name) { tree.setProperty (ids::name, name, nullptr); }
        void setSibFile (const juce::String& path) { tree.setProperty (ids::sibFile, path, nullptr); }
        void setExportStatus (ExportStatus status) { tree.setProperty (ids::exportStatus, ExportStatusText::toString (status), nullptr); }
        void setSelected (bool on) { tree.setProperty (ids::selected, on, nullptr); }

    private:
        juce::ValueTree tree;
    };

    /** The PART_LIST node; every operation walks the items in order. */
    class PartList
    {
    public:
        explicit PartList (juce::ValueTree t) : tree (std::move (t)) {}

        juce::ValueTree getTree() const { return tree; }
        juce::Array<PartItem> getItems() const;

        void appendPartItem (const PartItem& item) { tree.appendChild (item.getTree(), nullptr); }
        void setPendingForAll();
        void setPendingForAllInProgress();
        void setFinishedForAllInProgress();
        void setInProgressForIndex (int partIndex);
        PartItem findPartByIndex (int partIndex) const;

    private:
        juce::ValueTree tree;
    };

    ScoreState() : tree (ids::SCORE_STATE) {}
    explicit ScoreState (juce::ValueTree t) : tree (std::move (t)) {}

    juce::ValueTree getTree() const { return tree; }

    juce::String getScoreFile() const { return tree[ids::scoreFile].toString(); }
    void setScoreFile (const juce::String& path) { tree.setProperty (ids::scoreFile, path, nullptr); }
    /** The "parts" folder beside the score; empty when the score's path is
        not absolute. */
    juce::String getPartsFolder() const;
    /** 0 when missing. */
    int getCurrentPartIndex() const { return tree.getProperty (ids::currentPartIndex, 0); }
    void setCurrentPartIndex (int index) { tree.setProperty (ids::currentPartIndex, index, nullptr); }
    ExportMode getProcedureExportMode() const { return ExportModeText::fromString (tree[ids::procedureExportMode].toString()); }
    void setProcedureExportMode (ExportMode mode) { tree.setProperty (ids::procedureExportMode, ExportModeText::toString (mode), nullptr); }
    ExportStatus getProcedureExportStatus() const { return ExportStatusText::fromString (tree[ids::procedureExportStatus].toString()); }
    void setProcedureExportStatus (ExportStatus status)
    {
        tree.setProperty (ids::procedureExportStatus, ExportStatusText::toString (status), nullptr);
    }

    PartList getOrCreatePartList();

    /** The parts in host order; creates nothing, so listeners may call it
        while the tree changes. */
    juce::Array<PartItem> getPartItems() const;
    PartItem findPartByIndex (int partIndex) const;
    void clearPartList();

    /** 0 for an empty list, else the largest partIndex (not below 0) + 1. */
    int getPartCount() const;
    /** The smallest partIndex above `index`, else getPartCount(): where the
        parts procedure goes next, passing over indices no part has at once
        (a part list may name an index in the billions). */
    int nextPartIndexAfter (int index) const;
    /** The items whose selected is missing or true. */
    int getSelectedCount() const;
    /** The selected items up to and including the first whose partIndex is
        currentPartIndex (all selected items when none is). */
    int getCurrentPartPositionWithinSelected() const;

private:
    juce::ValueTree tree;
};

/** Loads a "fetchPartList" reply into the score state; anything but an
    object changes nothing. */
void loadScoreStateFromData (ScoreState& scoreState, const juce::var& reply);

/** The "partsProcedureRun" argument: the template, the part index and the
    mode, in that order. */
juce::DynamicObject buildPartsProcedureArg (const State& state, int currentPartIndex, ExportMode mode);
} // namespace vnk
