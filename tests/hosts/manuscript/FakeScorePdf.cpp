/*
 * Answers the score's PDF export and save requests with bytes the score was given beforehand, so
 * nothing is rendered. Both script methods end in exportPdf, which notes the request on the score
 * before it looks for bytes to write; SaveAs with type SIBL branches off to saveScoreAs instead.
 */
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Operators.h"

namespace manuscript
{
namespace
{
Value exportPdf (Host& host, FakeScore& s, const Value& pathValue, const juce::String& where)
{
    const auto path = ops::toText (pathValue, where);
    if (! juce::File::isAbsolutePath (path))
        throw ScriptError (where + " needs a full path, not '" + path + "'");
    // The entry is the method's name after the dot and the path: "Score.SaveAs" with "/tmp/a.pdf"
    // is kept as "SaveAs /tmp/a.pdf". It is added before the bytes are looked for, so an export
    // that answers false is listed too.
    s.pdfExports.add (where.fromFirstOccurrenceOf (".", false, false) + " " + path);
    if (! s.pdfToWrite.has_value())
        return Value::boolean (false);
    const juce::File file (path);
    const bool ok = file.replaceWithData (s.pdfToWrite->getData(), s.pdfToWrite->getSize());
    if (ok)
        host.touch (file, "PDF exported");
    return Value::boolean (ok);
}
} // namespace

void registerScorePdfTypes (TypeRegistry& types)
{
    using Args = std::vector<Value>;
    types.add ("Score")
        .method<FakeScore> ("SaveAs", 2, 4, [] (Host& host, FakeScore& s, Args& args) {
            // (path, type [, use the default folder [, folder]]): a path into
            // the host's default folder is not modelled.
            const auto type = ops::toText (args[1], "Score.SaveAs");
            // A third argument that is false passes, and a fourth is not read.
            if (args.size() > 2 && ops::isTrue (args[2], "Score.SaveAs"))
                throw ScriptError ("Score.SaveAs: saving into the host's default folder is not modelled; give a full path");
            if (type == "SIBL")
                return saveScoreAs (host, s, args[0]);
            if (type != "PDF")
                throw ScriptError ("Score.SaveAs: the runner saves only the types 'PDF' and 'SIBL'");
            return exportPdf (host, s, args[0], "Score.SaveAs");
        })
        .method<FakeScore> ("ExportPartsAsPDF", 1, 4, [] (Host& host, FakeScore& s, Args& args) {
            return exportPdf (host, s, args[0], "Score.ExportPartsAsPDF");
        });
}
} // namespace manuscript
