#include "tests/hosts/manuscript/FakeScore.h"

#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Operators.h"

#include <algorithm>

namespace manuscript
{
FakeScore::FakeScore() : selection (std::make_shared<FakeSelection>()), systemStaff (std::make_shared<FakeStaff>())
{
    setBarLengths ({ 1024 });
}

void FakeScore::setBarLengths (const std::vector<int>& lengths)
{
    systemStaff->bars.clear();
    for (const auto length : lengths)
    {
        auto bar = std::make_shared<FakeBar>();
        bar->number = (int) systemStaff->bars.size() + 1;
        bar->length = length;
        bar->staff = systemStaff;
        systemStaff->bars.push_back (bar);
    }
}

void FakeScore::setPages (const std::vector<std::vector<int>>& systemBarCountsPerPage)
{
    int total = 0;
    for (const auto& page : systemBarCountsPerPage)
        for (const auto count : page)
            total += count;
    setBarLengths (std::vector<int> ((size_t) total, 1024));

    size_t bar = 0;
    int system = 0;
    for (size_t page = 0; page < systemBarCountsPerPage.size(); ++page)
        for (const auto count : systemBarCountsPerPage[page])
        {
            for (int i = 0; i < count; ++i, ++bar)
            {
                systemStaff->bars[bar]->page = (int) page;
                systemStaff->bars[bar]->system = system;
            }
            ++system;
        }
}

int FakeScore::getPageCount() const
{
    int count = 0;
    for (const auto& bar : systemStaff->bars)
        count = std::max (count, bar->page + 1);
    return count;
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
        .property<FakeScore> ("FileName", [] (Host&, FakeScore& s)
                              { return Value::text (s.fileName); })
        .property<FakeScore> (
            "Title",
            [] (Host&, FakeScore& s)
            { return Value::text (s.title); },
            [] (Host&, FakeScore& s, const Value& v)
            { s.title = ops::toText (v, "Score.Title"); })
        .property<FakeScore> (
            "OtherInformation",
            [] (Host&, FakeScore& s)
            { return Value::text (s.otherInformation); },
            [] (Host& host, FakeScore& s, const Value& v)
            {
                const auto text = ops::toText (v, "Score.OtherInformation");
                const auto& limit = host.getLimits().maxTextLength;
                if (text.length() > limit.value)
                    throw ScriptError (juce::String ("Score.OtherInformation longer than the limit ") + limit.name);
                s.otherInformation = text;
            })
        .property<FakeScore> (
            "Redraw",
            [] (Host&, FakeScore& s)
            { return Value::boolean (s.redraw); },
            [] (Host&, FakeScore& s, const Value& v)
            {
                if (! v.isBoolean())
                    throw ScriptError ("Score.Redraw takes true or false, not " + v.describe());
                s.redraw = v.getBoolean();
            })
        .property<FakeScore> ("Selection", [] (Host& host, FakeScore& s)
                              { return host.getTypes().wrap ("Selection", s.selection); })
        .property<FakeScore> ("PageCount", [] (Host&, FakeScore& s)
                              { return Value::integer (s.getPageCount()); })
        .property<FakeScore> ("SystemStaff", [] (Host& host, FakeScore& s)
                              { return host.getTypes().wrap ("Staff", s.systemStaff); });

    types.add ("Staff")
        .property<FakeStaff> ("BarCount", [] (Host&, FakeStaff& s)
                              { return Value::integer ((int64_t) s.bars.size()); })
        .property<FakeStaff> ("StaffNum", [] (Host&, FakeStaff& s)
                              { return Value::integer (s.staffNum); })
        .method<FakeStaff> ("NthBar", 1, 1, [] (Host& host, FakeStaff& s, Args& args)
                            {
            const auto n = ops::toInteger (args[0], "Staff.NthBar");
            if (n < 1 || n > (int64_t) s.bars.size())
                throw ScriptError ("Staff.NthBar: there is no bar " + juce::String (n));
            return host.getTypes().wrap ("Bar", s.bars[(size_t) n - 1]); });

    types.add ("Bar")
        .property<FakeBar> ("Length", [] (Host&, FakeBar& b)
                            { return Value::integer (b.length); })
        .property<FakeBar> ("BarNumber", [] (Host&, FakeBar& b)
                            { return Value::integer (b.number); })
        .property<FakeBar> ("OnNthPage", [] (Host&, FakeBar& b)
                            { return Value::integer (b.page); })
        .property<FakeBar> ("OnNthSystem", [] (Host&, FakeBar& b)
                            { return Value::integer (b.system); })
        .property<FakeBar> (
            "BreakType",
            [] (Host&, FakeBar& b)
            { return Value::integer (b.breakType); },
            [] (Host&, FakeBar& b, const Value& v)
            { b.breakType = (int) ops::toInteger (v, "Bar.BreakType"); })
        .property<FakeBar> ("ParentStaff", [] (Host& host, FakeBar& b)
                            { return host.getTypes().wrap ("Staff", b.staff.lock()); });

    auto whole = [] (int FakeSelection::*field)
    {
        return std::function<Value (Host&, FakeSelection&)> ([field] (Host&, FakeSelection& s)
                                                             { return Value::integer (s.*field); });
    };

    types.add ("Selection")
        .property<FakeSelection> ("IsPassage", [] (Host&, FakeSelection& s)
                                  { return Value::boolean (s.isPassage); })
        .property<FakeSelection> ("IsSystemPassage", [] (Host&, FakeSelection& s)
                                  { return Value::boolean (s.isSystemPassage); })
        .property<FakeSelection> ("TopStaff", whole (&FakeSelection::topStaff))
        .property<FakeSelection> ("BottomStaff", whole (&FakeSelection::bottomStaff))
        .property<FakeSelection> ("FirstBarNumber", whole (&FakeSelection::firstBarNumber))
        .property<FakeSelection> ("LastBarNumber", whole (&FakeSelection::lastBarNumber))
        .property<FakeSelection> ("FirstBarSr", whole (&FakeSelection::firstBarSr))
        .property<FakeSelection> ("LastBarSr", whole (&FakeSelection::lastBarSr))
        .method<FakeSelection> ("Clear", 0, 0, [] (Host&, FakeSelection& s, Args&)
                                {
            s.clear();
            return Value(); });
}
} // namespace manuscript
