#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using manuscript::FakeScore;

// Vinsker's plug-in in the ManuScript runner, beside the engine plug-in, on
// a full score of four bars with a two-staff piano and a violin, saved in a
// temporary folder beside a part template.
struct VinskerPlugin : ::testing::Test
{
    manuscript::Session session;
    qvtest::TempFolder folder;
    std::shared_ptr<FakeScore> full;
    std::shared_ptr<FakeScore> lastTemplate;
    juce::File templateFile = folder / "Template.sib";

    VinskerPlugin()
    {
        for (const auto* name : { "KWE", "QV_Vinsker" })
        {
            const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
            const auto errors = session.load (name, platform::decodeText (bytes.data(), bytes.size()));
            EXPECT_TRUE (errors.empty()) << name;
        }
        full = session.getScore();
        full->fileName = (folder / "Suite.sib").getFullPathName();
        full->title = "Suite";
        full->composer = "A. Composer";
        full->setBarLengths ({ 1024, 768, 1024, 1024 });
        for (const auto& [name, style] : { std::pair { "Piano", "instrument.keyboard.piano" }, { "Piano", "" }, { "Violin", "instrument.strings.violin" } })
        {
            auto& staff = full->addStaff();
            staff.fullName = name;
            staff.initialStyleId = style;
        }
        full->staves[0]->numStavesInSameInstrument = 2;
        full->staves[1]->bars[2]->addNoteRest (256, 256, { 48 });
        full->staves[2]->bars[0]->addNoteRest (0, 512, { 76 });
        full->systemStaff->bars[0]->addText (0, "\\fArial\\Suite in \\s12\\D", "text.system.page_aligned.title");
        full->systemStaff->bars[1]->gapBefore = 3;
        auto& threeFour = full->systemStaff->bars[1]->addObject ("TimeSignature", 0);
        threeFour.numerator = 3;
        threeFour.denominator = 4;
        full->systemStaff->bars[2]->addText (128, "Andante", "text.system.tempo");

        templateFile.replaceWithText ("template");
        session.getHost().describeScore = [this] (const juce::String& path)
        {
            if (path != templateFile.getFullPathName())
                return std::shared_ptr<FakeScore>();
            // One staff of three bars, a tag moving bar numbers, a tempo
            // text and a title text to receive the full score's title.
            lastTemplate = std::make_shared<FakeScore>();
            lastTemplate->setBarLengths ({ 1024, 1024, 1024 });
            lastTemplate->addStaff();
            auto& bar1 = *lastTemplate->systemStaff->bars[0];
            bar1.addText (0, "~[VKS: MOVE_BAR_NUMBERS : -2 ]", "text.system.plain");
            bar1.addText (0, "Allegro", "text.system.tempo");
            bar1.addText (0, "Title", "text.system.page_aligned.title");
            return lastTemplate;
        };
        session.getHost().onExecute = [this] (const juce::String& command)
        {
            auto active = session.getScore();
            if (command == "add_stave_below")
                active->addStaff();
            // The spacing lays a part out two bars a system.
            if (command == "optimize_staff_spacing")
                for (auto& bar : active->systemStaff->bars)
                    bar->system = (bar->number - 1) / 2;
        };
    }

    manuscript::CallResult run (const juce::String& method, const juce::String& json)
    {
        return session.call ("QV_Vinsker", method, { manuscript::JsonBridge::fromJson (session.getHost(), juce::JSON::parse (json)) });
    }

    juce::var call (const juce::String& method, const juce::String& json)
    {
        const auto result = run (method, json);
        EXPECT_TRUE (result.returned()) << result.error.toString();
        return manuscript::JsonBridge::toJson (result.value);
    }

    juce::var makePart (int index, const juce::String& templatePath, const juce::String& mode = "CreateParts")
    {
        return call ("partsProcedureRun", "{\"partTemplateFile\": " + juce::JSON::toString (templatePath) + ", \"currentPartIndex\": "
                                              + juce::String (index) + ", \"exportMode\": \"" + mode + "\"}");
    }

    juce::String messages()
    {
        return juce::StringArray (session.getRecord().messageBoxes.data(), (int) session.getRecord().messageBoxes.size()).joinIntoString ("|");
    }
};
} // namespace

TEST_F (VinskerPlugin, ListsInstrumentsOverTheirStavesWithDistinctLegalPartFiles)
{
    const auto parts = folder.get().getFullPathName() + "/parts/";
    auto list = call ("fetchPartList", "{}");
    EXPECT_EQ (list["scoreFile"].toString(), full->fileName);
    EXPECT_EQ (juce::JSON::toString (list["partList"], true),
               "[{\"partIndex\": 0, \"staffNumList\": [1, 2], \"name\": \"Piano\", \"sibFile\": " + juce::JSON::toString (parts + "Piano.sib")
                   + "}, {\"partIndex\": 1, \"staffNumList\": [3], \"name\": \"Violin\", \"sibFile\": " + juce::JSON::toString (parts + "Violin.sib") + "}]");

    // Two violins of one name, and a name that is no legal file name.
    full->addStaff().fullName = "Violin";
    full->addStaff().fullName = "Vln/Vla: 1";
    list = call ("fetchPartList", "{}");
    EXPECT_EQ (list["partList"][2]["sibFile"].toString(), parts + "Violin (2).sib");
    EXPECT_EQ (list["partList"][3]["sibFile"].toString(), parts + "Vln-Vla- 1.sib");
    EXPECT_EQ (list["partList"][3]["name"].toString(), "Vln/Vla: 1");
}

TEST_F (VinskerPlugin, MakesAPartScoreFromTheTemplate)
{
    call ("fetchPartList", "{}");
    EXPECT_EQ (makePart (0, templateFile.getFullPathName()), juce::var (true)) << messages();
    EXPECT_TRUE (full->redraw);
    const auto partFile = folder / "parts/Piano.sib";
    ASSERT_TRUE (partFile.existsAsFile());
    EXPECT_EQ (templateFile.loadFileAsString(), "template");

    // The part was saved under its own name before anything changed, then
    // again when made, and closed.
    ASSERT_NE (lastTemplate, nullptr);
    const auto& part = *lastTemplate;
    EXPECT_EQ (part.savedFiles.joinIntoString (","), partFile.getFullPathName() + "," + partFile.getFullPathName());
    EXPECT_FALSE (part.valid);
    EXPECT_EQ (session.getScore(), full);

    EXPECT_EQ (part.partName, "Piano");
    EXPECT_EQ (part.title, "Suite");
    EXPECT_EQ (part.composer, "A. Composer");
    EXPECT_TRUE (part.showMultiRests);

    // Two staves of the piano's style, the full score's bars (and the
    // template's leftover bar after them), the music, gaps, texts.
    ASSERT_EQ (part.staves.size(), 2u);
    EXPECT_EQ (part.staves[0]->initialStyleId, "instrument.keyboard.piano");
    std::vector<int> lengths;
    for (const auto& bar : part.systemStaff->bars)
        lengths.push_back (bar->length);
    EXPECT_EQ (lengths, (std::vector<int> { 1024, 768, 1024, 1024, 1024 }));
    ASSERT_EQ (part.staves[1]->bars[2]->notes.size(), 1u);
    EXPECT_EQ (part.staves[1]->bars[2]->notes[0]->pitch, 48);
    EXPECT_TRUE (part.staves[0]->bars[0]->notes.empty());
    EXPECT_EQ (part.systemStaff->bars[1]->gapBefore, 2);
    // The full score's time signatures and tempo texts, bar for bar.
    EXPECT_EQ (part.timeSignatureAt (2), std::make_pair (3, 4));
    ASSERT_EQ (part.systemStaff->bars[2]->texts.size(), 1u);
    EXPECT_EQ (part.systemStaff->bars[2]->texts[0]->withFormatting, "Andante");
    EXPECT_EQ (part.systemStaff->bars[2]->texts[0]->styleId, "text.system.tempo");
    EXPECT_EQ (part.systemStaff->bars[2]->texts[0]->position, 128);
    // The title went into the template's own first bar, which the inserted
    // bars now stand before; the tag and the tempo text are gone.
    juce::StringArray texts;
    for (const auto& t : part.systemStaff->bars.back()->texts)
        texts.add (t->withFormatting);
    EXPECT_EQ (texts.joinIntoString ("|"), "\\s12\\\\fArial\\Suite in \\s12\\D");

    // Bar numbers move two steps left at each system start (bars 1, 3, 5).
    juce::StringArray moves;
    for (const auto& command : session.getRecord().executed)
        if (command != "optimize_staff_spacing")
            moves.add (command);
    EXPECT_EQ (moves.joinIntoString (","), "add_stave_below,filter_bar_numbers,move_object_left_a_lot,move_object_left_a_lot,"
                                           "filter_bar_numbers,move_object_left_a_lot,move_object_left_a_lot,"
                                           "filter_bar_numbers,move_object_left_a_lot,move_object_left_a_lot");

    EXPECT_EQ (makePart (1, templateFile.getFullPathName()), juce::var (true)) << messages();
    EXPECT_TRUE ((folder / "parts/Violin.sib").existsAsFile());
    ASSERT_EQ (lastTemplate->staves.size(), 1u);
    EXPECT_EQ (lastTemplate->staves[0]->bars[0]->notes[0]->pitch, 76);
    EXPECT_EQ (makePart (5, templateFile.getFullPathName()), juce::var (true));
    EXPECT_EQ (messages(), "");
}

// PDFs of the full score and of parts made before, and opening a part.
TEST_F (VinskerPlugin, MakesPdfsAndOpensAPart)
{
    call ("fetchPartList", "{}");
    ASSERT_EQ (makePart (0, templateFile.getFullPathName()), juce::var (true)) << messages();
    const auto partFile = folder / "parts/Piano.sib";
    ASSERT_TRUE (partFile.existsAsFile());

    juce::MemoryBlock pdf ("%PDF-1.4 test", 13);
    full->pdfToWrite = pdf;
    const auto fullPdf = call ("createPdfFullScore", "{}");
    EXPECT_EQ (fullPdf["pdfFilePath"].toString(), (folder / "parts/Suite.pdf").getFullPathName());
    EXPECT_EQ ((folder / "parts/Suite.pdf").getSize(), 13);

    // A part file opens as a score of its own, which writes its PDF beside it.
    std::shared_ptr<FakeScore> opened;
    session.getHost().describeScore = [&] (const juce::String& path)
    {
        if (path != partFile.getFullPathName())
            return std::shared_ptr<FakeScore>();
        opened = std::make_shared<FakeScore>();
        opened->pdfToWrite = pdf;
        return opened;
    };
    EXPECT_EQ (makePart (0, templateFile.getFullPathName(), "MakePdfs"), juce::var (true)) << messages();
    ASSERT_NE (opened, nullptr);
    EXPECT_EQ (opened->pdfExports.joinIntoString (","), "SaveAs " + (folder / "parts/Piano.pdf").getFullPathName());
    EXPECT_FALSE (opened->valid) << "closed once its PDF is written";
    // A part never made has no file to open: nothing is written for it.
    EXPECT_EQ (makePart (1, templateFile.getFullPathName(), "MakePdfs"), juce::var (true));
    EXPECT_FALSE ((folder / "parts/Violin.pdf").exists());

    session.setScore (full);
    EXPECT_EQ (call ("openPart", R"({"partIndex": 0, "mode": "sib"})"), juce::var (true));
    EXPECT_EQ (session.getScore(), opened);
    EXPECT_EQ (call ("openPart", R"({"partIndex": 7, "mode": "sib"})"), juce::var (false));
    EXPECT_EQ (messages(), "");
}

TEST_F (VinskerPlugin, RefusesWithoutTemplateOrScoreAndLeavesTheTemplateUntouched)
{
    // No working score yet.
    EXPECT_EQ (makePart (0, templateFile.getFullPathName()), juce::var (false));
    call ("fetchPartList", "{}");
    EXPECT_EQ (makePart (0, ""), juce::var (false));
    EXPECT_EQ (makePart (0, (folder / "None.sib").getFullPathName()), juce::var (false));
    EXPECT_TRUE (full->redraw);

    // A file where the parts folder should be: the template is closed
    // unsaved and nothing is written over it.
    (folder / "parts").replaceWithText ("in the way");
    EXPECT_EQ (makePart (0, templateFile.getFullPathName()), juce::var (false));
    ASSERT_NE (lastTemplate, nullptr);
    EXPECT_FALSE (lastTemplate->valid);
    EXPECT_TRUE (lastTemplate->savedFiles.isEmpty());
    EXPECT_EQ (templateFile.loadFileAsString(), "template");
    EXPECT_TRUE (full->redraw);

    EXPECT_EQ (messages(), "The Working Full Score is no longer valid. Check the file is open.|"
                           "Error: Please specify a template file first.|"
                           "Error: could not find the template file:\n"
                               + (folder / "None.sib").getFullPathName()
                               + "|Error: Could not create the destination folder for the parts.\n\n" + folder.get().getFullPathName() + "/parts");
}
