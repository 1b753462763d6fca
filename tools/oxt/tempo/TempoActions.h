#pragma once

#include "engine/action/WebSocketAction.h"
#include "tools/oxt/iface/OxtRoles.h"
#include "tools/oxt/model/Curve2.h"
#include "tools/oxt/model/OxtState.h"
#include "tools/oxt/model/Score.h"

#include <functional>
#include <optional>
#include <vector>

class IProductActionSender;

namespace oxt
{
class IOxtPreferences;
class IOxtTransport;

/** Where the host puts its play line back after a tempo edit: the
    transport's play line, supplied by whoever owns the transport. */
using PlayLineSource = std::function<Poser()>;
} // namespace oxt

namespace oxt::actions
{
/** "editTempoCurve": one drawing gesture. Each step inserts a node into the
    local curve at once (snapped, with the chomp mode and reach shape of the
    tempo state), mutes and replaces the score tempo marks it runs over; the
    commit sends the edited range with its anchors. Message thread only. */
class EditTempoCurve final : public WebSocketAction
{
public:
    struct MarkMuting
    {
        CurvePoint mark;
        bool plays = false;
    };

    /** The tempo state comes from the tool state; the play line is asked
        for again through the transport after each commit. */
    EditTempoCurve (Score& score, OxtRoles<IOxtTransport, IOxtPreferences> tools, PlayLineSource playLine = {});

    juce::String getMethodName() const override { return "editTempoCurve"; }

    /** Forgets the previous gesture and opens. */
    void begin();
    bool isOpen() const { return open != 0; }

    /** One drawing step at a position of the score with a value in BPM. */
    void insertOrUpdateNode (int barId, int pos, float val);

    /** Sets the argument, sends, closes and asks for the play line 500 ms
        later; nothing when closed. */
    void commit (IProductActionSender& sender);

    juce::var buildWebSocketArg();

    Poser getEditFrom() const { return editFrom; }
    Poser getEditTo() const { return editTo; }

private:
    void addOrUpdateChompHolders (Poser& cellStart, Poser& cellEnd);
    std::vector<CurvePoint> findMarksPollutedByRange (const Poser& from, const Poser& to) const;
    void manualizeMark (CurvePoint mark);
    void muteMark (CurvePoint mark);
    void growRange (const Poser& poser);
    OxtTempoState tempoState();

    Score& score;
    Curve2 curve;
    juce::ValueTree curveBefore; // the curve as the gesture found it
    OxtRoles<IOxtTransport, IOxtPreferences> tools;
    PlayLineSource playLine;
    int open = 0;
    Poser editFrom, editTo;
    std::vector<MarkMuting> markMutings;
    std::optional<CurvePoint> lastNode, leadingHolder, trailingHolder;
};

/** "eraseTempoCurve": the nodes of a zone that grows with the mouse are
    removed from the local curve at once; the commit sends the zone's
    boundaries, and nothing when no node was erased. */
class EraseTempoCurve final : public WebSocketAction
{
public:
    EraseTempoCurve (Curve2 curve, IOxtTransport& transport, PlayLineSource playLine = {});

    juce::String getMethodName() const override { return "eraseTempoCurve"; }

    void begin();
    bool isOpen() const { return open != 0; }

    void eraseZoneByExpandingLimit (Poser poser);

    void commit (IProductActionSender& sender);

    juce::var buildWebSocketArg();

    Poser getZoneFrom() const { return zoneFrom; }
    Poser getZoneTo() const { return zoneTo; }

private:
    void sortErasedNodesVector();

    Poser zoneFrom, zoneTo;
    int open = 0;
    Curve2 curve;
    IOxtTransport& transport;
    PlayLineSource playLine;
    std::vector<CurvePoint> erased;
};

/** "restoreMark": a muted score tempo mark plays again, at once in the
    local tree and then in the host. Its reply handler asks for the play
    line, not the action. */
class RestoreMark final : public WebSocketAction
{
public:
    explicit RestoreMark (PlayLineSource playLine = {});

    juce::String getMethodName() const override { return "restoreMark"; }

    void begin();
    void restoreMark (CurvePoint mark);
    void commit (IProductActionSender& sender);

private:
    int open = 0;
    std::optional<CurvePoint> mark;
    PlayLineSource playLine;
};
} // namespace oxt::actions
