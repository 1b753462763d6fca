// The stand-in score's layout and instruments over staves: barline groups,
// brackets, document setup and engraving rules, small staves, instrument
// styles and instrument changes, blank pages and title-page texts.

#include "tests/hosts/manuscript/FakeScore.h"

#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Operators.h"
#include "tests/hosts/manuscript/TypeRegistry.h"

namespace manuscript
{
namespace
{
    // How many of the current units one millimetre is; the units are the
    // runner's DocumentSetupUnits constants (anything else is millimetres).
    double unitsPerMillimetre (Host& host, int units)
    {
        const auto& constants = host.getTypes().getConstants();
        const auto is = [&] (const char* name)
        {
            const auto found = constants.find (name);
            return found != constants.end() && found->second.isInteger() && found->second.getInteger() == units;
        };
        if (is ("DocumentSetupUnitsInches"))
            return 1.0 / 25.4;
        if (is ("DocumentSetupUnitsPoints"))
            return 72.0 / 25.4;
        return 1.0;
    }

    double realOf (const Value& v, const char* where)
    {
        const auto n = ops::toNumber (v, where);
        return n.isReal() ? n.getReal() : (double) n.getInteger();
    }

    void length (ObjectType& type, const char* name, double FakeDocumentSetup::*field)
    {
        type.property<FakeDocumentSetup> (
            name, [field] (Host& host, FakeDocumentSetup& d)
            { return Value::real (d.*field * unitsPerMillimetre (host, d.units)); },
            [field, name] (Host& host, FakeDocumentSetup& d, const Value& v)
            { d.*field = realOf (v, name) / unitsPerMillimetre (host, d.units); });
    }

    void integer (ObjectType& type, const char* name, int FakeDocumentSetup::*field)
    {
        type.property<FakeDocumentSetup> (
            name, [field] (Host&, FakeDocumentSetup& d)
            { return Value::integer (d.*field); },
            [field, name] (Host&, FakeDocumentSetup& d, const Value& v)
            { d.*field = (int) ops::toInteger (v, name); });
    }

    void spaces (ObjectType& type, const char* name, double FakeDocumentSetup::*field)
    {
        type.property<FakeDocumentSetup> (
            name, [field] (Host&, FakeDocumentSetup& d)
            { return Value::real (d.*field); },
            [field, name] (Host&, FakeDocumentSetup& d, const Value& v)
            { d.*field = realOf (v, name); });
    }

    // The score holds the lists; each list is walked as a collection.
    struct GroupListModel : HostModel
    {
        std::weak_ptr<FakeScore> score;
        bool brackets = false;
    };

    std::shared_ptr<FakeScore> lockScore (const std::weak_ptr<FakeScore>& weak)
    {
        auto score = weak.lock();
        if (score == nullptr)
            throw ScriptError ("the score of this object is closed");
        return score;
    }
} // namespace

void registerLayoutTypes (TypeRegistry& types)
{
    types.add ("Score")
        .property<FakeScore> ("Barlines", [] (Host& host, FakeScore& s)
                              {
            auto list = std::make_shared<GroupListModel>();
            list->score = s.weak_from_this();
            return host.getTypes().wrap ("Barlines", list); })
        .property<FakeScore> ("BracketsAndBraces", [] (Host& host, FakeScore& s)
                              {
            auto list = std::make_shared<GroupListModel>();
            list->score = s.weak_from_this();
            list->brackets = true;
            return host.getTypes().wrap ("BracketsAndBraces", list); })
        .property<FakeScore> ("DocumentSetup", [] (Host& host, FakeScore& s)
                              { return host.getTypes().wrap ("DocumentSetup", s.documentSetup); })
        .property<FakeScore> ("EngravingRules", [] (Host& host, FakeScore& s)
                              { return host.getTypes().wrap ("EngravingRules", s.documentSetup); })
        .property<FakeScore> ("StaffHeight", [] (Host&, FakeScore& s)
                              { return Value::real (s.staffHeight); });

    for (const auto* listType : { "Barlines", "BracketsAndBraces" })
        types.add (listType)
            .walk<GroupListModel> ([] (Host& host, GroupListModel& l, const juce::String&)
                                   {
                const auto score = lockScore (l.score);
                std::vector<Value> found;
                for (const auto& group : l.brackets ? score->brackets : score->barlineGroups)
                    found.push_back (host.getTypes().wrap (l.brackets ? "Bracket" : "Barline", group));
                return found; });

    for (const auto* groupType : { "Barline", "Bracket" })
        types.add (groupType)
            .property<FakeStaffGroup> ("TopStaveNum", [] (Host&, FakeStaffGroup& g)
                                       { return Value::integer (g.topStaveNum); })
            .property<FakeStaffGroup> ("BottomStaveNum", [] (Host&, FakeStaffGroup& g)
                                       { return Value::integer (g.bottomStaveNum); })
            .property<FakeStaffGroup> ("BracketType", [] (Host&, FakeStaffGroup& g)
                                       { return Value::integer (g.bracketType); });

    auto& setup = types.add ("DocumentSetup");
    integer (setup, "Units", &FakeDocumentSetup::units);
    integer (setup, "PageSize", &FakeDocumentSetup::pageSize);
    integer (setup, "Orientation", &FakeDocumentSetup::orientation);
    integer (setup, "MarginType", &FakeDocumentSetup::marginType);
    length (setup, "PageWidth", &FakeDocumentSetup::pageWidth);
    length (setup, "PageHeight", &FakeDocumentSetup::pageHeight);
    length (setup, "StaffSize", &FakeDocumentSetup::staffSize);
    length (setup, "PageTopMargin", &FakeDocumentSetup::pageTopMargin);
    length (setup, "PageBottomMargin", &FakeDocumentSetup::pageBottomMargin);
    length (setup, "PageLeftMargin", &FakeDocumentSetup::pageLeftMargin);
    length (setup, "PageRightMargin", &FakeDocumentSetup::pageRightMargin);
    length (setup, "RightPageLeftMargin", &FakeDocumentSetup::rightPageLeftMargin);
    length (setup, "RightPageRightMargin", &FakeDocumentSetup::rightPageRightMargin);

    auto& rules = types.add ("EngravingRules");
    spaces (rules, "SpacesBetweenStaves", &FakeDocumentSetup::spacesBetweenStaves);
    spaces (rules, "SpacesBetweenSystems", &FakeDocumentSetup::spacesBetweenSystems);

    types.add ("Staff")
        .property<FakeStaff> ("NumStavesInSameInstrument", [] (Host&, FakeStaff& s)
                              { return Value::integer (s.numStavesInSameInstrument); })
        .property<FakeStaff> (
            "Small", [] (Host&, FakeStaff& s)
            { return Value::boolean (s.small); },
            [] (Host&, FakeStaff& s, const Value& v)
            { s.small = ops::isTrue (v, "Small"); })
        .property<FakeStaff> ("InitialStyleId", [] (Host&, FakeStaff& s)
                              { return Value::text (s.initialStyleId); });

    types.add ("Bar")
        .property<FakeBar> ("NumBlankPagesBefore", [] (Host&, FakeBar& b)
                            { return Value::integer (b.numBlankPagesBefore); });

    types.add ("InstrumentChange")
        .property<FakeBarObject> ("Position", [] (Host&, FakeBarObject& o)
                                  { return Value::integer (o.position); })
        .property<FakeBarObject> ("StyleId", [] (Host&, FakeBarObject& o)
                                  { return Value::text (o.styleId); })
        .property<FakeBarObject> ("Type", [] (Host&, FakeBarObject&)
                                  { return Value::text ("InstrumentChange"); });

    types.add ("Text")
        .property<FakeText> ("Type", [] (Host&, FakeText&)
                             { return Value::text ("Text"); })
        .property<FakeText> ("Hidden", [] (Host&, FakeText& t)
                             { return Value::boolean (t.hidden); })
        .property<FakeText> ("InitialFontName", [] (Host&, FakeText& t)
                             { return Value::text (t.initialFontName); })
        .property<FakeText> ("InitialFontSize", [] (Host&, FakeText& t)
                             { return Value::integer (t.initialFontSize); });
}
} // namespace manuscript
