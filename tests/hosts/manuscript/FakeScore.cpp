#include "tests/hosts/manuscript/FakeScore.h"

#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Operators.h"

namespace manuscript
{
FakeScore::FakeScore() : selection (std::make_shared<FakeSelection>())
{
}

void FakeSelection::selectPassage (int firstBar, int lastBar, int top, int bottom, int firstSr, int lastSr)
{
    isPassage = true;
    isSystemPassage = false;
    firstBarNumber = firstBar;
    lastBarNumber = lastBar;
    topStaff = top;
    bottomStaff = bottom;
    firstBarSr = firstSr;
    lastBarSr = lastSr;
}

void FakeSelection::clear()
{
    *this = FakeSelection();
}

void registerScoreTypes (TypeRegistry& types)
{
    using Args = std::vector<Value>;

    types.add ("Score")
        .property<FakeScore> ("FileName", [] (Host&, FakeScore& s) { return Value::text (s.fileName); })
        .property<FakeScore> (
            "Title",
            [] (Host&, FakeScore& s) { return Value::text (s.title); },
            [] (Host&, FakeScore& s, const Value& v) { s.title = ops::toText (v, "Score.Title"); })
        .property<FakeScore> (
            "OtherInformation",
            [] (Host&, FakeScore& s) { return Value::text (s.otherInformation); },
            [] (Host& host, FakeScore& s, const Value& v) {
                const auto text = ops::toText (v, "Score.OtherInformation");
                if (text.length() > host.getLimits().maxTextLength)
                    throw ScriptError ("Score.OtherInformation longer than the limit maxTextLength");
                s.otherInformation = text;
            })
        .property<FakeScore> (
            "Redraw",
            [] (Host&, FakeScore& s) { return Value::boolean (s.redraw); },
            [] (Host&, FakeScore& s, const Value& v) {
                if (! v.isBoolean())
                    throw ScriptError ("Score.Redraw takes true or false, not " + v.describe());
                s.redraw = v.getBoolean();
            })
        .property<FakeScore> ("Selection", [] (Host& host, FakeScore& s) { return host.getTypes().wrap ("Selection", s.selection); });

    auto whole = [] (int FakeSelection::*field) {
        return std::function<Value (Host&, FakeSelection&)> ([field] (Host&, FakeSelection& s) { return Value::integer (s.*field); });
    };

    types.add ("Selection")
        .property<FakeSelection> ("IsPassage", [] (Host&, FakeSelection& s) { return Value::boolean (s.isPassage); })
        .property<FakeSelection> ("IsSystemPassage", [] (Host&, FakeSelection& s) { return Value::boolean (s.isSystemPassage); })
        .property<FakeSelection> ("TopStaff", whole (&FakeSelection::topStaff))
        .property<FakeSelection> ("BottomStaff", whole (&FakeSelection::bottomStaff))
        .property<FakeSelection> ("FirstBarNumber", whole (&FakeSelection::firstBarNumber))
        .property<FakeSelection> ("LastBarNumber", whole (&FakeSelection::lastBarNumber))
        .property<FakeSelection> ("FirstBarSr", whole (&FakeSelection::firstBarSr))
        .property<FakeSelection> ("LastBarSr", whole (&FakeSelection::lastBarSr))
        .method<FakeSelection> ("Clear", 0, 0, [] (Host&, FakeSelection& s, Args&) {
            s.clear();
            return Value();
        });
}
} // namespace manuscript
