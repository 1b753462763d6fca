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
    using Args = std::vector<Value>;

    // How many of the current units one millimetre is; the units are the
    // runner's DocumentSetupUnits constants (anything else is millimetres).
    double unitsPerMillimetre (Host& host, int units)
    {
        // The constants are looked up by name on each call, so the units follow what the host has
        // registered. A constant that is missing or isn't an integer matches nothing, and the
        // length is then read as millimetres.
        const auto& constants = host.getTypes().getConstants();
        const auto is = [&] (const char* name)
        {
            const auto found = constants.find (name);
            return found != constants.end() && found->second.isInteger() && found->second.getInteger() == units;
        };
        // A stored width of 210 mm reads as 210 / 25.4, about 8.27, in inches, and as 210 * 72 /
        // 25.4, about 595.3, in points.
        if (is ("DocumentSetupUnitsInches"))
            return 1.0 / 25.4;
        if (is ("DocumentSetupUnitsPoints"))
            return 72.0 / 25.4;
        return 1.0;
    }

    // Takes an integer or a real from a script and gives a double, so that a script may write 210
    // as well as 210.0. The name in where goes along for the conversion's messages.
    double realOf (const Value& v, const char* where)
    {
        const auto n = ops::toNumber (v, where);
        return n.isReal() ? n.getReal() : (double) n.getInteger();
    }

    // Registers a length that is kept in millimetres whatever the units are. Reading multiplies by
    // the current factor and writing divides by it, so a script has to set Units before it writes
    // a length. With inches current, writing 8.5 stores 215.9; switching to points afterwards
    // leaves that alone and reads 612.
    void length (ObjectType& type, const char* name, double FakeDocumentSetup::*field)
    {
        // The lambdas keep the name as a bare pointer, so it has to live as long as the type does;
        // the string literals passed below do.
        type.property<FakeDocumentSetup> (
            name, [field] (Host& host, FakeDocumentSetup& d)
            { return Value::real (d.*field * unitsPerMillimetre (host, d.units)); },
            [field, name] (Host& host, FakeDocumentSetup& d, const Value& v)
            { d.*field = realOf (v, name) / unitsPerMillimetre (host, d.units); });
    }

    // Registers a plain whole number, stored as given with no unit conversion and no range check.
    // Units itself goes through here, and writing it changes how the lengths read but not what
    // they hold.
    void integer (ObjectType& type, const char* name, int FakeDocumentSetup::*field)
    {
        type.property<FakeDocumentSetup> (
            name, [field] (Host&, FakeDocumentSetup& d)
            { return Value::integer (d.*field); },
            [field, name] (Host&, FakeDocumentSetup& d, const Value& v)
            { d.*field = (int) ops::toInteger (v, name); });
    }

    // Registers a real that is stored and returned as given. Unlike length, it takes no notice of
    // Units, so changing the units leaves these values reading the same.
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
        // Weak, so that a list held by a script doesn't keep a closed score alive; lockScore turns
        // it into a usable pointer or an error.
        std::weak_ptr<FakeScore> score;
        // Chooses the list that a walk goes through: the score's brackets when true, its barline
        // groups when false.
        bool brackets = false;
    };

    // An ossia staff next to a staff, over bars from..to: a small staff of
    // the same instrument, hidden by its style and shown by instrument
    // changes to the instrument's style at the start of from and back to
    // the hidden style after to.
    Value addOssiaStaff (Host& host, FakeStaff& staff, Args& args, bool above, const char* where)
    {
        // The staff has to be the very object that the active score holds at its number. Comparing
        // pointers also catches a staff of another score, or a removed one, whose number happens
        // to fit.
        const auto score = host.getActiveScore();
        if (score == nullptr || staff.staffNum < 1 || staff.staffNum > (int) score->staves.size()
            || score->staves[(size_t) staff.staffNum - 1].get() != &staff)
            throw ScriptError (juce::String (where) + " of a staff outside the active score");
        // (flag, from bar, to bar [, ...]): without bars, the whole staff.
        const auto from = args.size() > 1 ? (int) ops::toInteger (args[1], where) : 1;
        // Without a last bar the ossia runs to the end of the staff. A staff with no bars gives 1
        // to 0 here, which the check below refuses.
        const auto to = args.size() > 2 ? (int) ops::toInteger (args[2], where) : (int) staff.bars.size();
        if (from < 1 || to < from || to > (int) staff.bars.size())
            throw ScriptError (juce::String (where) + ": bars " + juce::String (from) + "-" + juce::String (to) + " are not in the staff");

        const auto hidden = juce::String ("instrument.other.none.hidden");
        // The top and the count are taken before the new staff goes in, because the insertion
        // shifts the numbers of the staves below it.
        const auto top = score->instrumentTopOf (staff.staffNum);
        const auto count = score->staves[(size_t) top - 1]->numStavesInSameInstrument;
        // A staff that is itself hidden, or has no style, can't lend its style: the ossia would
        // never show. The general ossia style stands in for it.
        const auto shownStyle = staff.initialStyleId == hidden || staff.initialStyleId.isEmpty() ? juce::String ("instrument.ossia") : staff.initialStyleId;
        // The new staff goes in after the number given: above staff 3 means after 2, so it becomes
        // staff 3, and below means after 3, so it becomes staff 4. The reference to the neighbour
        // stays good, since the score holds its staves by pointer.
        auto& ossia = score->insertStaff (above ? staff.staffNum - 1 : staff.staffNum);
        ossia.fullName = staff.fullName;
        ossia.shortName = staff.shortName;
        ossia.initialInstrumentType = staff.initialInstrumentType;
        ossia.small = true;
        ossia.initialStyleId = hidden;
        ossia.bars[(size_t) from - 1]->addObject ("InstrumentChange", 0).styleId = shownStyle;
        // Bars count from 1 and the vector from 0, so index to is the bar after the last one
        // shown. For bars 3 to 5 the style changes at the start of bar 3 and back at the start of
        // bar 6. An ossia that reaches the last bar needs no change back.
        if (to < (int) ossia.bars.size())
            ossia.bars[(size_t) to]->addObject ("InstrumentChange", 0).styleId = hidden;

        // The instrument keeps its count on its top staff, which the ossia
        // becomes when it goes above the old top.
        score->staves[(size_t) top - 1]->numStavesInSameInstrument = std::max (1, count) + 1;
        // With a two-staff instrument on staves 3 and 4, an ossia above staff 3 becomes the top
        // with a count of 3, and the old top, now staff 4 at index 3, drops to 1. An ossia above
        // staff 4 or below either staff leaves the top where it was.
        if (ossia.staffNum == top)
            score->staves[(size_t) top]->numStavesInSameInstrument = 1;
        // The wrapper needs the shared pointer, so the staff is fetched again from the score by
        // its number.
        return host.getTypes().wrap ("Staff", score->staves[(size_t) ossia.staffNum - 1]);
    }

    // Every use of a list goes through here first. The caller's shared pointer, even as a
    // temporary within one expression, keeps the score alive while its lists are read or changed.
    std::shared_ptr<FakeScore> lockScore (const std::weak_ptr<FakeScore>& weak)
    {
        auto score = weak.lock();
        if (score == nullptr)
            throw ScriptError ("the score of this object is closed");
        return score;
    }
} // namespace

// Some types are added in several steps here, such as Staff and Bar, so this relies on add giving
// back the type already registered under a name.
void registerLayoutTypes (TypeRegistry& types)
{
    types.add ("Score")
        .property<FakeScore> ("Barlines", [] (Host& host, FakeScore& s)
                              {
            // A fresh list object is made for each read. It holds no groups of its own, so two of
            // them from one score see the same groups and each other's changes.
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
                // The groups are gathered before the script's loop gets them, so adding or
                // deleting groups inside the loop doesn't disturb the walk. The name argument is
                // not used: all the groups come back.
                const auto score = lockScore (l.score);
                std::vector<Value> found;
                for (const auto& group : l.brackets ? score->brackets : score->barlineGroups)
                    found.push_back (host.getTypes().wrap (l.brackets ? "Bracket" : "Barline", group));
                return found; });

    // (top staff, bottom staff) and (type, top staff, bottom staff): a group
    // over those staves, after the others; the nth counted from 0.
    const auto range = [] (FakeScore& score, const Value& topArg, const Value& bottomArg, const char* where)
    {
        // Staves count from 1 and both ends belong to the group, so top and bottom may be equal.
        // In a score of four staves 2 to 4 is taken and 3 to 5 throws, before any list has
        // changed.
        const auto top = (int) ops::toInteger (topArg, where), bottom = (int) ops::toInteger (bottomArg, where);
        if (top < 1 || bottom < top || bottom > (int) score.staves.size())
            throw ScriptError (juce::String (where) + ": staves " + juce::String (top) + " to " + juce::String (bottom) + " are not in the score");
        auto group = std::make_shared<FakeStaffGroup>();
        group->topStaveNum = top;
        group->bottomStaveNum = bottom;
        return group;
    };
    const auto deleteNth = [] (std::vector<std::shared_ptr<FakeStaffGroup>>& groups, const Value& v, const char* where)
    {
        // With three groups 0 to 2 are taken and 3 throws. The groups after the deleted one move
        // down by one, so a script that deletes several by number should start from the highest.
        const auto n = (int) ops::toInteger (v, where);
        if (n < 0 || n >= (int) groups.size())
            throw ScriptError (juce::String (where) + ": there is no group " + juce::String (n) + " of " + juce::String ((int) groups.size()));
        groups.erase (groups.begin() + n);
    };
    types.add ("Barlines")
        .property<GroupListModel> ("NumChildren", [] (Host&, GroupListModel& l)
                                   { return Value::integer ((int64_t) lockScore (l.score)->barlineGroups.size()); })
        .method<GroupListModel> ("AddBarline", 2, 2, [range] (Host&, GroupListModel& l, Args& args)
                                 {
            const auto score = lockScore (l.score);
            score->barlineGroups.push_back (range (*score, args[0], args[1], "Barlines.AddBarline"));
            return Value(); })
        .method<GroupListModel> ("ClearAll", 0, 0, [] (Host&, GroupListModel& l, Args&)
                                 {
            lockScore (l.score)->barlineGroups.clear();
            return Value(); })
        .method<GroupListModel> ("DeleteNthBarline", 1, 1, [deleteNth] (Host&, GroupListModel& l, Args& args)
                                 {
            deleteNth (lockScore (l.score)->barlineGroups, args[0], "Barlines.DeleteNthBarline");
            return Value(); });
    types.add ("BracketsAndBraces")
        .property<GroupListModel> ("NumChildren", [] (Host&, GroupListModel& l)
                                   { return Value::integer ((int64_t) lockScore (l.score)->brackets.size()); })
        .method<GroupListModel> ("AddBracket", 3, 3, [range] (Host& host, GroupListModel& l, Args& args)
                                 {
            const auto score = lockScore (l.score);
            auto bracket = range (*score, args[1], args[2], "BracketsAndBraces.AddBracket");
            // The type is converted before the bracket joins the list, so a value that can't be
            // converted leaves the score as it was.
            bracket->bracketType = (int) ops::toInteger (args[0], "BracketsAndBraces.AddBracket");
            score->brackets.push_back (bracket);
            return host.getTypes().wrap ("Bracket", bracket); })
        .method<GroupListModel> ("ClearAll", 0, 0, [] (Host&, GroupListModel& l, Args&)
                                 {
            lockScore (l.score)->brackets.clear();
            return Value(); })
        .method<GroupListModel> ("DeleteNthBracket", 1, 1, [deleteNth] (Host&, GroupListModel& l, Args& args)
                                 {
            deleteNth (lockScore (l.score)->brackets, args[0], "BracketsAndBraces.DeleteNthBracket");
            return Value(); });

    // Both kinds are the same model underneath, which is why they share these read-only
    // properties; the bracket type is added for Bracket alone.
    for (const auto* groupType : { "Barline", "Bracket" })
        types.add (groupType)
            .property<FakeStaffGroup> ("TopStaveNum", [] (Host&, FakeStaffGroup& g)
                                       { return Value::integer (g.topStaveNum); })
            .property<FakeStaffGroup> ("BottomStaveNum", [] (Host&, FakeStaffGroup& g)
                                       { return Value::integer (g.bottomStaveNum); });
    types.add ("Bracket")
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

    // The rules are a second view of the score's document setup object, so these two fields live
    // beside the page's lengths.
    auto& rules = types.add ("EngravingRules");
    spaces (rules, "SpacesBetweenStaves", &FakeDocumentSetup::spacesBetweenStaves);
    spaces (rules, "SpacesBetweenSystems", &FakeDocumentSetup::spacesBetweenSystems);

    // The count can't be written by scripts: addOssiaStaff and removeStaff keep it, and
    // instrumentTopOf finds its way by it.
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
        .property<FakeBar> (
            "NumBlankPagesBefore", [] (Host&, FakeBar& b)
            { return Value::integer (b.numBlankPagesBefore); },
            [] (Host&, FakeBar& b, const Value& v)
            {
                // The sign is checked before the number is stored, so a refused value leaves the
                // bar's blank pages unchanged.
                const auto pages = ops::toInteger (v, "Bar.NumBlankPagesBefore");
                if (pages < 0)
                    throw ScriptError ("Bar.NumBlankPagesBefore takes 0 or more, not " + juce::String (pages));
                b.numBlankPagesBefore = (int) pages;
            });

    types.add ("InstrumentChange")
        .property<FakeBarObject> ("Position", [] (Host&, FakeBarObject& o)
                                  { return Value::integer (o.position); })
        .property<FakeBarObject> ("StyleId", [] (Host&, FakeBarObject& o)
                                  { return Value::text (o.styleId); })
        .property<FakeBarObject> ("Type", [] (Host&, FakeBarObject&)
                                  { return Value::text ("InstrumentChange"); });

    // Ossia staves and the instrument changes that show and hide them.
    types.add ("Staff")
        .method<FakeStaff> ("AddStaffAbove", 0, 5, [] (Host& host, FakeStaff& s, Args& args)
                            { return addOssiaStaff (host, s, args, true, "Staff.AddStaffAbove"); })
        .method<FakeStaff> ("AddStaffBelow", 0, 5, [] (Host& host, FakeStaff& s, Args& args)
                            { return addOssiaStaff (host, s, args, false, "Staff.AddStaffBelow"); });
    types.add ("Bar")
        .method<FakeBar> ("AddInstrumentChange", 2, 9, [] (Host& host, FakeBar& b, Args& args)
                          {
            // The end of the bar counts as inside it: in a bar of length 1024, position 1024 is
            // taken and 1025 throws. Of the arguments, the position and the style are the ones
            // used.
            const auto position = (int) ops::toInteger (args[0], "Bar.AddInstrumentChange");
            if (position < 0 || position > b.length)
                throw ScriptError ("Bar.AddInstrumentChange: position " + juce::String (position) + " is outside the bar");
            auto& change = b.addObject ("InstrumentChange", position);
            change.styleId = ops::toText (args[1], "Bar.AddInstrumentChange");
            // This counts on addObject putting the new change last in the bar. If objects were
            // ever kept in order of position, back() could be another object.
            return host.getTypes().wrap ("InstrumentChange", b.objects.back()); });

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
// Steps from one instrument's top staff to the next by their counts and returns the last top at or
// before staffNum. With counts of 1, 2 and 1 on staves 1, 2 and 4, staff 3 gives 2: the steps go
// 1, 2, 4, and 4 is past it. An empty score, or a number below 1, gives 1.
int FakeScore::instrumentTopOf (int staffNum) const
{
    int top = 1;
    for (int n = 1; n <= (int) staves.size() && n <= staffNum;)
    {
        top = n;
        // A count of 0 is taken as 1, or the loop would stay on the same staff forever.
        n += std::max (1, staves[(size_t) n - 1]->numStavesInSameInstrument);
    }
    return top;
}

// The number has to be that of a staff in the score, as it is used as an index. The counts are put
// right before the erase, while the old numbers still hold.
void FakeScore::removeStaff (int staffNum)
{
    const auto top = instrumentTopOf (staffNum);
    const auto count = std::max (1, staves[(size_t) top - 1]->numStavesInSameInstrument);
    if (count > 1)
    {
        // The count moves down to the staff that becomes the top.
        staves[(size_t) top - 1]->numStavesInSameInstrument = 1;
        // Take an instrument of three staves from staff 2. Removing staff 2 gives the count of 2
        // to staff 3, at index 2, which then moves up to be staff 2. Removing staff 3 or 4 writes
        // the 2 back on the top, over the 1 just set.
        staves[(size_t) (staffNum == top ? top : top - 1)]->numStavesInSameInstrument = count - 1;
    }
    staves.erase (staves.begin() + (staffNum - 1));
    // Each staff's number has to be its index plus one; addOssiaStaff checks a staff by it and
    // finds its place with it.
    for (size_t i = 0; i < staves.size(); ++i)
        staves[i]->staffNum = (int) i + 1;
}
} // namespace manuscript
