#include "tests/hosts/manuscript/Builtins.h"
#include "tests/hosts/manuscript/Interpreter.h"
#include "tests/hosts/manuscript/Session.h"

#include <gtest/gtest.h>

namespace
{
// Every built-in and member the runner models is listed in its README, with
// the behaviour it assumes, so that plug-in authors know what they may use.
TEST (ManuScriptReadme, ListsEveryBuiltInAndMember)
{
    const auto readme = juce::File (QV_MANUSCRIPT_DIR).getChildFile ("README.md").loadFileAsString();
    ASSERT_TRUE (readme.isNotEmpty());

    juce::StringArray missing;
    auto expect = [&] (const juce::String& mention) {
        if (! readme.contains ("`" + mention))
            missing.add (mention);
    };

    manuscript::Session session;
    for (const auto& [name, type] : session.getHost().getTypes().getTypes())
    {
        // A property only remembered is listed by the rule that remembers
        // it, a member every bar object shares once, as BarObject's.
        for (const auto& [member, property] : type->getProperties())
            if (! property.remembered)
                expect ((type->isShared (member) ? juce::String ("BarObject") : name) + "." + member);
        for (const auto& [member, method] : type->getMethods())
            expect ((type->isShared (member) ? juce::String ("BarObject") : name) + "." + member + "(");
    }
    for (const auto& [constant, value] : session.getHost().getTypes().getConstants())
        expect (constant + "`");
    for (const auto& [name, function] : manuscript::Builtins::functions())
        expect (name + "(");
    for (const auto& [name, function] : manuscript::Builtins::utils())
        expect ("utils." + name + "(");
    for (const auto& member : manuscript::Interpreter::dictionaryMethods())
        expect ("Dictionary." + member + "(");
    for (const auto& member : manuscript::Interpreter::sparseArrayMembers())
        expect ("SparseArray." + member);
    for (const auto& member : manuscript::Interpreter::arrayMembers())
        expect ("Array." + member);

    EXPECT_TRUE (missing.isEmpty()) << "not in README.md: " << missing.joinIntoString (", ");
}
} // namespace
