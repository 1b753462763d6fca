// Every item of Zeltran's clip library was read, parsed and kept whole when
// the tool opened: with items of 100,000 notes that the tool wrote itself,
// 10 took 396 MB, 30 took 845 MB and 80, under a 2 GB cap, ended the kit
// with "terminate ... std::bad_alloc" after 16 s. The library holds its
// clips within one budget (maxClipMemory, with the kept clip): only the
// slots its window shows are read, an item past the budget is named and
// stays in its file, and a store past it is refused by name.

#include "tests/engine/product/TestServices.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tests/tools/zlt/ZltTestSupport.h"
#include "tools/zlt/Zeltran.h"
#include "engine/text/OutsideText.h"
#include "engine/text/TextUtils.h"
#include "tools/zlt/model/ClipText.h"
#include "tools/zlt/ui/ZltGadget.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

using zlttest::importClipOf;
using zlttest::json;

namespace
{
// A build with the address sanitizer reserves terabytes of address space
// for itself, and no cap on it can hold.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool underTheAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool underTheAddressSanitizer = true;
#else
constexpr bool underTheAddressSanitizer = false;
#endif
#else
constexpr bool underTheAddressSanitizer = false;
#endif

const char* smallClip = R"({"barList": [{"barNumber": 1, "externalBarNumber": "1", "meter": "4/4", "length": 1024}],
    "staffList": [{"header": {"staffNum": 1}, "staffBarList": [{"barNumber": 1, "potList": [
        {"position": 0, "duration": 256, "voice": 1, "noteList": [{"pitch": 60, "tied": false}]}], "commandList": []}]}]})";

// Zeltran in a temporary home, its state file and library laid out by the test.
struct Library
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    std::unique_ptr<zlt::Zeltran> tool = std::make_unique<LiveTool<zlt::Zeltran>>();

    Library() { tool->adopt ({ .actionSender = &sender, .services = services.services() }); }

    juce::File folder() const { return tool->getStateDir(); }
    juce::File item (int index) const { return folder().getChildFile ("Library/item-" + juce::String (index) + ".json"); }

    // A state whose library lists `count` items, numbered 1 on, item i in
    // "item-i.json".
    void writeState (int count) const
    {
        juce::String items;
        for (int i = 0; i < count; ++i)
            items << "<CLIP_LIBRARY_ITEM number=\"" << (i + 1) << "\" transferMode=\"Import\" chipFile=\"item-" << i << ".json\"/>";
        ASSERT_TRUE (folder().getChildFile ("Library").createDirectory());
        ASSERT_TRUE (folder().getChildFile ("Zeltran.xml").replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZLT_STATE><CLIP_LIBRARY><ITEMLIST>" + items
                                                                           + "</ITEMLIST></CLIP_LIBRARY></ZLT_STATE>"));
    }

    zlt::ZltGadget& open()
    {
        tool->openInterface (Summons::fromSibeliusPlugIn ({}));
        return *tool->getGadget();
    }

    juce::ValueTree itemNode (int index) const
    {
        return tool->getState().getTree().getChildWithName (zlt::ClipLibrary::CLIP_LIBRARY).getChildWithName (zlt::ClipLibrary::ITEMLIST).getChild (index);
    }
};

// In a process of its own, under a 2 GB cap on its address space: 0 when a
// library of 80 items of 100,000 notes, each written by the tool's own
// writer, opens with its five slots shown and keeps every item's file.
int openedUnderTwoGigabytes()
{
    Library library;
    library.writeState (80);
    // One file the tool's writer made, the others links to it: the disk holds it once.
    const auto stored = zlt::clipTextWithin (importClipOf (100000));
    if (! stored.ok() || ! library.item (0).replaceWithText (stored.get()))
        return 2;
    for (int i = 1; i < 80; ++i)
        if (::link (library.item (0).getFullPathName().toRawUTF8(), library.item (i).getFullPathName().toRawUTF8()) != 0)
            return 3;

    const rlimit cap { 2000000000, 2000000000 };
    ::setrlimit (RLIMIT_AS, &cap);
    auto& gadget = library.open();
    for (int number = 1; number <= zlt::ClipLibrary::slotCount; ++number)
        if (! gadget.getClipLibraryDrawer().getLibrary().getSlot (number).getChip().hasPreview())
            return 10 + number;
    if (! library.services.presenter->messages().isEmpty())
        return 4;
    // The items no slot shows stay in their files, named, unread.
    if (library.itemNode (79)[zlt::State::chipFile].toString() != "item-79.json" || library.itemNode (79).hasProperty (zlt::State::chipContent))
        return 5;

    library.tool->closeGadget();
    const auto written = library.folder().getChildFile ("Zeltran.xml").loadFileAsString();
    for (int i = 0; i < 80; ++i)
        if (library.item (i).getSize() != (juce::int64) stored->getNumBytesAsUTF8() || ! written.contains ("item-" + juce::String (i) + ".json"))
            return 6;
    return 0;
}

// In a process of its own, under a 2 GB cap on its address space: 0 when
// the tool opens with a kept clip and a library item of the same bytes (one
// file, linked), each at a bound of its own, and keeps within one budget
// of memory what it opens: the kept clip only when it fits (`keptOpens`),
// the item never, which is named and stays in its file. A kept clip and an
// item each within its text's bound, whose values take four times their
// text, ended the kit with std::bad_alloc when only their text was counted.
int openedWithAKeptClipAndAnItemUnderTwoGigabytes (const std::string& clipText, bool keptOpens)
{
    Library library;
    library.writeState (1);
    const auto kept = library.folder().getChildFile ("clip.json");
    {
        juce::FileOutputStream out (kept);
        if (! out.openedOk() || ! out.write (clipText.data(), clipText.size()))
            return 2;
    }
    if (::link (kept.getFullPathName().toRawUTF8(), library.item (0).getFullPathName().toRawUTF8()) != 0)
        return 3;
    const auto withKept = library.folder().getChildFile ("Zeltran.xml").loadFileAsString().replace ("<ZLT_STATE>", "<ZLT_STATE chipFile=\"clip.json\">");
    if (! library.folder().getChildFile ("Zeltran.xml").replaceWithText (withKept))
        return 4;

    const rlimit cap { 2000000000, 2000000000 };
    ::setrlimit (RLIMIT_AS, &cap);
    auto& gadget = library.open();
    const auto& tree = library.tool->getState().getTree();
    if (tree[zlt::State::chipContent].toString().isNotEmpty() != keptOpens || gadget.getClipLibraryDrawer().getLibrary().getSlot (1).getChip().hasPreview())
        return 5;
    const auto messages = library.services.presenter->messages();
    const auto named = [&messages] (const juce::String& which, const juce::File& file)
    {
        return std::any_of (messages.begin(), messages.end(), [&] (const juce::String& m)
                            { return m.startsWith (which + " was not opened: ") && m.contains ("(limit maxClipMemory)") && m.endsWith ("It stays in " + file.getFullPathName() + "."); });
    };
    if (messages.size() != (keptOpens ? 1 : 2) || ! named ("The clip of library slot 1", library.item (0)) || (! keptOpens && ! named ("The kept clip", kept)))
        return 6;

    // What was not opened stays in its file, and the state names it still.
    library.tool->closeGadget();
    const auto written = library.folder().getChildFile ("Zeltran.xml").loadFileAsString();
    if (library.item (0).getSize() != (juce::int64) clipText.size() || ! written.contains ("chipFile=\"item-0.json\""))
        return 7;
    if (! keptOpens && (kept.getSize() != (juce::int64) clipText.size() || ! written.contains ("chipFile=\"clip.json\"")))
        return 8;
    return 0;
}

// A clip text at the bound of its file (maxClipFileBytes), of objects whose
// values take some four times their text: the guarded parse takes it, and
// it holds more than the budget.
std::string denseClipText()
{
    const std::string member = R"("k0":"twenty characters..")";
    std::string object = "{";
    for (int i = 0; i < 8; ++i)
        object += (i > 0 ? "," : "") + juce::String (member).replace ("k0", "k" + juce::String (i)).toStdString();
    object += "}";
    std::string text = "{\"barList\":[";
    const auto end = std::string ("]}");
    while (text.size() + object.size() + 1 + end.size() <= (size_t) zlt::maxClipFileBytes.value)
        text += object + ",";
    text.back() = ']';
    text += "}";
    text += std::string ((size_t) zlt::maxClipFileBytes.value - text.size(), ' ');
    return text;
}

// The tool's own text of a clip of notes at the bound of what it keeps
// (maxClipMemory), within a tenth of a percent.
std::string notesClipTextAtTheMemoryBound()
{
    const auto costOf = [] (int notes)
    {
        const auto clip = importClipOf (notes);
        return zlt::clipMemoryOf (text::jsonTextBytes (clip, false, 15), text::outsideJsonMemoryOf (clip).most);
    };
    const auto perNote = (costOf (2000) - costOf (1000)) / 1000;
    auto notes = (int) ((zlt::maxClipMemory.value - costOf (1)) / perNote);
    auto clip = importClipOf (notes);
    while (! zlt::mayKeep (clip).ok())
        clip = importClipOf (notes -= notes / 1000);
    return zlt::clipToText (clip).toStdString();
}
} // namespace

TEST (ZltLibraryBudget, ALibraryOfEightyLargeItemsOpensUnderATwoGigabyteCap)
{
    if (underTheAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer reserves terabytes of address space: there its own checks stand in for the cap";
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (std::_Exit (openedUnderTwoGigabytes()), ::testing::ExitedWithCode (0), "");
}

// A slot whose item alone passes the budget is named and not read; its file
// and its name stay, and the other slots open.
TEST (ZltLibraryBudget, AnItemPastTheBudgetIsNamedAndStaysInItsFile)
{
    Library library;
    library.writeState (3);
    ASSERT_TRUE (library.item (0).replaceWithText (smallClip));
    ASSERT_TRUE (library.item (2).replaceWithText (smallClip));
    // Sparse: its size, which is all the budget asks, costs no disk.
    ASSERT_TRUE (library.item (1).replaceWithText ("{}"));
    ASSERT_EQ (::truncate (library.item (1).getFullPathName().toRawUTF8(), zlt::maxClipMemory.value + 1), 0);

    auto& gadget = library.open();
    auto& slots = gadget.getClipLibraryDrawer().getLibrary();
    EXPECT_TRUE (slots.getSlot (1).getChip().hasPreview());
    EXPECT_FALSE (slots.getSlot (2).getChip().hasPreview());
    EXPECT_TRUE (slots.getSlot (3).getChip().hasPreview());
    const auto messages = library.services.presenter->messages();
    ASSERT_EQ (messages.size(), 1) << messages.joinIntoString ("\n");
    EXPECT_TRUE (messages[0].startsWith ("The clip of library slot 2 was not opened: ")) << messages[0];
    EXPECT_TRUE (messages[0].contains ("(limit maxClipMemory)")) << messages[0];

    library.tool->closeGadget();
    EXPECT_EQ (library.item (1).getSize(), zlt::maxClipMemory.value + 1);
    EXPECT_TRUE (library.folder().getChildFile ("Zeltran.xml").loadFileAsString().contains ("chipFile=\"item-1.json\""));
    EXPECT_TRUE (library.item (0).existsAsFile());
    EXPECT_TRUE (library.item (2).existsAsFile());
}

// A store that would take the library past its budget is refused by the
// limit's name, and the slot keeps what it held.
TEST (ZltLibraryBudget, AStorePastTheBudgetIsRefusedByName)
{
    zlt::State state;
    auto library = state.getOrCreateClipLibrary();
    const auto one = zlt::clipMemoryOfText (zlt::clipToText (json (smallClip))).get();
    library.getOrCreateItemByNumber (1).setChipContentVar (json (smallClip));
    library.getOrCreateItemByNumber (2).setChipContentVar (json (smallClip));
    struct Case
    {
        int slot;
        juce::int64 memory, kept, limit;
        bool may;
    };
    const Case cases[] = {
        { 3, one, 0, 3 * one, true },       // a third clip fills it
        { 3, one + 1, 0, 3 * one, false },  // one byte past
        { 2, 2 * one, 0, 3 * one, true },   // the slot's own clip is replaced, not added to
        { 2, 2 * one + 1, 0, 3 * one, false },
        { 4, 0, 0, 2 * one, true },
        { 3, one, 1, 3 * one, false },      // the kept clip counts too
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("slot " + juce::String (c.slot) + ", " + juce::String (c.memory) + " bytes");
        const auto may = library.mayStore (c.slot, c.memory, c.kept, { "maxClipMemory", c.limit });
        EXPECT_EQ (may.ok(), c.may);
        if (! c.may)
        {
            EXPECT_TRUE (may.errorText().endsWith ("(limit maxClipMemory).")) << may.errorText();
        }
    }
    EXPECT_EQ (library.heldMemory(), 2 * one);
}

// A kept clip and a library item, each at its bound, open under a 2 GB cap
// within one budget of memory: of clips whose text is at its bound, neither
// fits and both stay in their files, named; of clips at the bound of what
// the tool keeps, the kept clip opens and the item stays in its file.
TEST (ZltLibraryBudget, AKeptClipAndAnItemEachAtItsBoundOpenUnderATwoGigabyteCap)
{
    if (underTheAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer reserves terabytes of address space: there its own checks stand in for the cap";
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (std::_Exit (openedWithAKeptClipAndAnItemUnderTwoGigabytes (denseClipText(), false)), ::testing::ExitedWithCode (0), "")
        << "clips at the bound of their text";
    EXPECT_EXIT (std::_Exit (openedWithAKeptClipAndAnItemUnderTwoGigabytes (notesClipTextAtTheMemoryBound(), true)), ::testing::ExitedWithCode (0), "")
        << "clips at the bound of what the tool keeps";
}
