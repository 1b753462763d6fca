#include "engine/action/WebSocketAction.h"
#include "engine/product/IActionSender.h"
#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"
#include "tools/syv/Sayvel.h"

#include <gtest/gtest.h>

namespace
{
// Keeps the argument of the last action instead of sending it.
struct LastActionSender : IActionSender
{
    juce::String method;
    juce::var arg;
    void sendAction (juce::StringRef, WebSocketAction& action, bool) override
    {
        method = action.getMethodName();
        arg = action.getArg();
    }
    void sendActionWithPressureLimit (juce::StringRef plugin, WebSocketAction& action) override { sendAction (plugin, action, true); }
    void sendActionConnectionRequest (std::function<void (juce::var)>) override {}
};

// The editor's signature: E and B a quarter-tone flat, drawn at the heights
// of the treble staff (E 3 steps above its middle line, B on it).
const char* const kEditorState = R"(<SYV_STATE applyTarget="SelectedStaves" applyPitchShift="0">
  <SIGNATURE_LAYOUT DYS="48,0">
    <SIGNATURE>
      <SLOT_LIST>
        <SIGNATURE_SLOT sortOrder="0" accidentalType="QuarterFlat" pitchClass="E"/>
        <SIGNATURE_SLOT sortOrder="1" accidentalType="QuarterFlat" pitchClass="B"/>
      </SLOT_LIST>
    </SIGNATURE>
  </SIGNATURE_LAYOUT>
</SYV_STATE>)";

struct ClefCase
{
    const char* name;
    const char* initialClef;
    int changeBar; // 0: no clef change
    const char* changeClef;
    int applyBar;
    const char* clefReported;
    int centre;
    const char* dys; // the accidentals' heights written into the score
};
} // namespace

// The host plug-in reports each staff's clef where the signature starts;
// the tool moves the editor's accidentals to that clef, and the plug-in
// writes them at those heights. Each accidental keeps its letter and its
// offset from the middle line, moved to the nearest line or space of the
// letter.
TEST (SayvelClefs, TheSignatureStandsWhereTheClefPutsItsLetters)
{
    const ClefCase cases[] = {
        { "treble", "clef.treble", 0, "", 1, "clef.treble", 41, "48,0" },
        { "bass", "clef.bass", 0, "", 1, "clef.bass", 29, "16,-32" },
        { "alto", "clef.alto", 0, "", 1, "clef.alto", 35, "32,-16" },
        { "tenor", "clef.tenor", 0, "", 1, "clef.tenor", 33, "64,16" },
        // A change to the bass clef in bar 2 holds in bar 3.
        { "after a clef change", "clef.treble", 2, "clef.bass", 3, "clef.bass", 29, "16,-32" },
        // A change later in the score does not reach back.
        { "before a clef change", "clef.treble", 3, "clef.alto", 2, "clef.treble", 41, "48,0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        manuscript::Session session;
        for (const auto* name : { "KWE", "QV_Sayvel" })
        {
            const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
            ASSERT_TRUE (session.load (name, platform::decodeText (bytes.data(), bytes.size())).empty()) << name;
        }
        auto score = session.getScore();
        score->setPages ({ { 4 } });
        auto& staff = score->addStaff();
        staff.initialClefStyleId = c.initialClef;
        if (c.changeBar > 0)
        {
            auto& change = staff.bars[(size_t) c.changeBar - 1]->addObject ("Clef", 0);
            change.styleId = c.changeClef;
        }
        score->selection->selectPassage (c.applyBar, c.applyBar, 1, 1);

        auto call = [&] (const juce::String& method, const juce::var& arg)
        {
            const auto result = session.call ("QV_Sayvel", method, { manuscript::JsonBridge::fromJson (session.getHost(), arg) });
            EXPECT_TRUE (result.returned()) << result.error.toString();
            return manuscript::JsonBridge::toJson (result.value);
        };
        const auto reply = call ("preApply", juce::JSON::parse (R"({"applyTarget": "SelectedStaves"})"));
        const auto reported = reply["staffList"][0];
        EXPECT_EQ (reported["clefStyleId"].toString(), juce::String (c.clefReported)) << juce::JSON::toString (reply);
        EXPECT_EQ ((int) reported["centralDiatonicPitch"], c.centre) << juce::JSON::toString (reply);

        LiveTool<syv::Sayvel> tool;
        LastActionSender sender;
        tool.adopt ({ .actionSender = &sender });
        tool.getState().getTree().copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (kEditorState), nullptr);
        tool.handlePreApply (reply);
        ASSERT_EQ (sender.method, "apply");
        call ("apply", sender.arg);

        juce::StringArray dys;
        for (const auto& symbol : staff.bars[(size_t) c.applyBar - 1]->objectsOfType ("SymbolItem"))
            dys.add (juce::String (symbol->dy));
        EXPECT_EQ (dys.joinIntoString (","), juce::String (c.dys));
    }
}
