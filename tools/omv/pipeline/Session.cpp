/*
 * Carries a chosen PDF from reading through rounding to a written file, passing work between the
 * job thread and the thread that owns the session. open and submitRounding queue jobs that work on
 * copies and answer through deliver, which posts back to fileRead or roundingDone. Two numbers
 * decide whether an answer still counts: loadRequestId for reads, the shared generation for
 * roundings. exportTo writes from the cache when it can; otherwise roundingDone writes the file
 * once the job has answered. The cache keeps no record of its options, so settingsChanged must be
 * called whenever they change.
 */
#include "tools/omv/pipeline/Session.h"

#include "platform/SafeFiles.h"

namespace omv::pipeline
{
namespace
{
    // A job that threw, as the failure of its step: "Could not open
    // score.pdf: ran out of memory.", "Rounding failed: ...".
    std::vector<lang::Diagnostic> thrown (const juce::String& lead, const juce::String& fileName, const juce::String& why)
    {
        // Full stops at the end are trimmed before one is added, so "ran out of memory" and "ran
        // out of memory." read the same.
        return Pipeline::led (lead, fileName, { lang::Diagnostic::of (why.trimCharactersAtEnd (".") + ".") });
    }
} // namespace

Session::Session (Post p, Open open, platform::Places placesToUse)
    : post (std::move (p)), read (std::move (open)), places (std::move (placesToUse))
{
}

Session::~Session()
{
    listener = nullptr;
    abandonWork();
    // Stored after abandonWork, whose increment would otherwise turn the mark into ended + 1 and
    // let deliver call into a session that has gone.
    generation->store (ended);
    // Comes last, so that a job still running during the wait already finds its number superseded.
    jobs.endAll();
}

void Session::abandonWork()
{
    // A running rounding sees its stop (and the new number) at its next page
    // and stops; queued jobs go without running, and an outcome already
    // posted finds its number superseded.
    jobs.stopAll();
    // Roundings are checked against this number and reads against loadRequestId, so both move on.
    // The export cache stays, as it still matches the document and settings.
    generation->fetch_add (1);
    ++loadRequestId;
    exporting = previewPending = false;
}

// The raw session pointer is followed only after the mark has been checked. Whether the answer is
// out of date is left to fn, since reads and roundings go by different numbers.
void Session::deliver (const Post& post, std::shared_ptr<const std::atomic<int>> generation, Session* session, std::function<void (Session&)> fn)
{
    // Run on the message thread, as the session's end is: a session that
    // has ended marked the number before any answer could run.
    post ([generation = std::move (generation), session, fn = std::move (fn)] {
        if (generation->load() != ended)
            fn (*session);
    });
}

void Session::setListener (Listener* l)
{
    listener = l;
}

namespace
{
// What the listener hears of a file: its full path, with the same notes.
lang::Outcome<juce::String> pathOf (const lang::Outcome<juce::File>& file)
{
    if (! file.ok())
        return file.failedAs<juce::String>();
    return { file->getFullPathName(), file.getDiagnostics() };
}
} // namespace

juce::String Session::Opened::folderToKeep() const
{
    if (scoreFolder.has_value())
        return scoreFolder->isDirectory() ? scoreFolder->getFullPathName() : juce::String();
    return file.getParentDirectory().getFullPathName();
}

void Session::openPath (const juce::String& pdf, const std::optional<juce::String>& scoreFolder)
{
    // A name that is not UTF-8 is refused with the reason before it is read
    // as a path.
    if (const auto why = platform::files::notUtf8Reason (pdf); why.isNotEmpty())
    {
        // Refused before loadRequestId moves, so an earlier open still under way goes on and is
        // delivered.
        if (listener != nullptr)
            listener->fileOpening (lang::Outcome<juce::String>::failure ("This PDF cannot be opened: " + why + "."));
        return;
    }
    open (juce::File (pdf), scoreFolder.has_value() ? std::optional<juce::File> (juce::File (*scoreFolder)) : std::nullopt);
}

void Session::exportToPath (const juce::String& target, const rounding::RoundOptions& options)
{
    exportTo (juce::File (target), options);
}

juce::String Session::startFolder (const juce::String& lastFolder) const
{
    // The absolute path test comes first because juce::File expects a full path and would take a
    // relative one from the working directory.
    if (lastFolder.isNotEmpty() && juce::File::isAbsolutePath (lastFolder) && juce::File (lastFolder).isDirectory())
        return juce::File (lastFolder).getFullPathName();
    // The file may have been moved or deleted since it was read; the documents folder then serves
    // instead.
    if (document.has_value() && document->file.existsAsFile())
        return document->file.getParentDirectory().getFullPathName();
    return places.documentsFolder().getFullPathName();
}

juce::String Session::proposedExport (const juce::String& lastFolder) const
{
    auto base = document.has_value() ? document->file.getFileNameWithoutExtension() : juce::String();
    if (base.isEmpty())
        base = "score";
    return juce::File (startFolder (lastFolder)).getChildFile (base + " - Rounded.pdf").getFullPathName();
}

lang::Outcome<juce::String> Session::withPdfExtension (const juce::String& chosen)
{
    using Named = lang::Outcome<juce::String>;
    if (const auto why = platform::files::notUtf8Reason (chosen); why.isNotEmpty())
        return Named::failure ("The rounded PDF cannot be written there: " + why + ".");
    const juce::File file (chosen);
    // Nothing the user typed is taken for an extension and dropped: "Air -
    // J.S.Bach", "Symphony No.5a" and "Vol.II" are names, whole. Only a name
    // that ends in ".pdf", in any case, is written as it stands.
    const auto name = file.getFileName();
    const auto written = name.endsWithIgnoreCase (".pdf") ? name : name + ".pdf";
    // Taken from the name as written: "Vol.II" becomes "Vol.II.pdf" with the stem "Vol.II", while
    // ".pdf" alone leaves an empty stem.
    const auto stem = written.dropLastCharacters (4);
    if (chosen.isEmpty() || stem.trim().isEmpty())
        return Named::failure ("The rounded PDF needs a name: type one before \".pdf\".");
    // Tested after the empty stem, so that ".pdf" is answered as a missing name and ".air",
    // written as ".air.pdf", as a hidden one.
    if (written.startsWithChar ('.'))
        return Named::failure ("The rounded PDF cannot be named \"" + written + "\": a name that begins with a dot is hidden. Choose a name that does not begin with one.");
    return file.getSiblingFile (written).getFullPathName();
}

bool Session::isTaken (const juce::String& path)
{
    const juce::File file (path);
    // exists() follows a link to its target, so a broken link is found only by the second test.
    return file.exists() || file.isSymbolicLink();
}

juce::String Session::folderOf (const juce::String& path)
{
    return juce::File (path).getParentDirectory().getFullPathName();
}

// The current document, its roundings and its cache stay in use until fileRead accepts the new
// file. generation is left alone here, so a rounding under way is not stopped by an open that may
// yet fail.
void Session::open (const juce::File& file, std::optional<juce::File> scoreFolder)
{
    const auto checked = Pipeline::check (file);
    if (listener != nullptr)
        listener->fileOpening (pathOf (checked));
    if (! checked.ok())
        return;
    const int id = ++loadRequestId;
    const std::shared_ptr<const std::atomic<int>> token = generation;
    jobs.run (
        [file, scoreFolder, id, open = read, post = post, token, self = this] (const std::stop_token& stop) {
            // Stops a read only before it starts. One stopped later still posts its answer, which
            // fileRead drops by its id.
            if (stop.stop_requested())
                return;
            auto loaded = open (file);
            deliver (post, token, self, [id, file, scoreFolder, loaded = std::move (loaded)] (Session& session) mutable {
                session.fileRead (id, file, scoreFolder, std::move (loaded));
            });
        },
        [] {},
        [file, scoreFolder, id, post = post, token, self = this] (const juce::String& why) {
            deliver (post, token, self, [id, file, scoreFolder, why] (Session& session) {
                session.fileRead (id, file, scoreFolder,
                                  lang::Outcome<std::shared_ptr<const pdf::PdfDocument>>::failure (thrown ("Could not open ", file.getFileName(), why)));
            });
        });
}

void Session::fileRead (int id, juce::File file, std::optional<juce::File> scoreFolder,
                        lang::Outcome<std::shared_ptr<const pdf::PdfDocument>> loaded)
{
    // With requests 4 and 5 made in turn, the answer to 4 finds loadRequestId at 5 and is dropped,
    // whether it succeeded or failed.
    if (id != loadRequestId)
        return;
    if (! loaded.ok())
    {
        if (listener != nullptr)
            listener->fileLoaded (loaded.failedAs<Opened>());
        return;
    }
    document = Opened { std::move (file), std::move (loaded.get()), std::move (scoreFolder) };
    roundedBytes = nullptr;
    exportCache = nullptr;
    exportCacheNotes.clear();
    // exporting is cleared here because roundingDone drops the old document's export before it
    // reaches its own reset; left set, it would block later previews and exports.
    exportCacheValid = exporting = previewPending = false;
    // Makes a rounding of the old document stop at its next page, and its answer, if already
    // posted, count as superseded.
    generation->fetch_add (1);
    if (listener != nullptr)
        listener->fileLoaded (*document);
}

void Session::preview (const rounding::RoundOptions& options, int page)
{
    // A preview submitted during an export would take a new number and so cancel the export.
    if (! document.has_value() || exporting)
        return;
    submitRounding (options, page, JobKind::Preview);
}

void Session::exportTo (const juce::File& target, const rounding::RoundOptions& options)
{
    if (! document.has_value() || exporting)
        return;
    // A failed write leaves the cache valid, so another target can be tried without rounding
    // again.
    if (exportCacheValid && exportCache != nullptr)
    {
        const auto written = Pipeline::write (target, *exportCache, exportCacheNotes);
        if (listener != nullptr)
            listener->fileWritten (pathOf (written));
        return;
    }
    exporting = true;
    previewPending = false;
    // Kept in the session because the job only rounds; roundingDone writes the file, after
    // checking that the export is still current.
    exportTarget = target;
    submitRounding (options, -1, JobKind::Export);
}

void Session::settingsChanged()
{
    // The running export holds its own copy of the options and finishes with the old ones.
    // roundingDone then sees previewPending and does not cache the result.
    if (exporting)
    {
        previewPending = true;
        return;
    }
    exportCacheValid = false;
    exportCache = nullptr;
    exportCacheNotes.clear();
}

void Session::submitRounding (const rounding::RoundOptions& options, int page, JobKind kind)
{
    // fetch_add returns the number before the increment, so 1 is added to get this job's own: from
    // 7, generation becomes 8 and g is 8, and a job holding 7 sees itself superseded.
    const int g = generation->fetch_add (1) + 1;
    const std::shared_ptr<const std::atomic<int>> token = generation;
    // The job holds its own reference to the document, which keeps it alive if another is opened
    // meanwhile.
    jobs.run (
        [document = document->document, options, g, page, kind, post = post, token, self = this] (const std::stop_token& stop) {
            const auto superseded = [token, g, stop] { return stop.stop_requested() || token->load() != g; };
            if (superseded())
                return;
            auto outcome = Pipeline::round (
                *document, options, page,
                [post, token, self, g] (int done, int total) {
                    // The number is checked again on arrival, since a newer job may have started
                    // after this progress was posted.
                    deliver (post, token, self, [g, done, total] (Session& session) {
                        if (session.generation->load() == g && session.listener != nullptr)
                            session.listener->roundingProgress (done, total);
                    });
                },
                superseded);
            deliver (post, token, self, [g, document, kind, page, outcome = std::move (outcome)] (Session& session) mutable {
                session.roundingDone (g, document, kind, page, std::move (outcome));
            });
        },
        [] {},
        [document = document->document, g, page, kind, post = post, token, self = this] (const juce::String& why) {
            deliver (post, token, self, [g, document, kind, page, why] (Session& session) {
                session.roundingDone (g, document, kind, page, lang::Outcome<rounding::RoundResult>::failure (thrown ("Rounding failed: ", {}, why)));
            });
        });
}

// Returning early leaves exporting as it is: an export is superseded only by fileRead or
// abandonWork, and both clear the flag themselves.
void Session::roundingDone (int g, const std::shared_ptr<const pdf::PdfDocument>& roundedDocument, JobKind kind, int page,
                            lang::Outcome<rounding::RoundResult> outcome)
{
    // A cancelled job was superseded, so its number is no longer current.
    if (g != generation->load() || ! document.has_value() || roundedDocument != document->document || (outcome.ok() && outcome->cancelled))
        return;
    const bool isExport = kind == JobKind::Export;
    if (isExport)
        exporting = false;

    // A failed rounding leaves roundedBytes at the previous result. On success the PDF is moved
    // out of outcome, whose state and diagnostics are still read below.
    auto pdf = [&]() -> lang::Outcome<std::shared_ptr<const std::string>> {
        if (! outcome.ok())
            return outcome.failedAs<std::shared_ptr<const std::string>>();
        roundedBytes = std::make_shared<const std::string> (std::move (outcome->pdf));
        return { roundedBytes, outcome.getDiagnostics() };
    }();
    // previewPending stays set after the export ends, so isExport keeps a later preview's answer
    // from asking for yet another preview.
    Rounded rounded { kind, page, std::move (pdf), std::nullopt, isExport && previewPending };
    if (isExport && outcome.ok())
    {
        // An export that left pages or forms as they were is not a plain
        // success: its notes go with the file written, and with the cache.
        const auto& notes = outcome.getDiagnostics();
        // If a setting changed during the export, the bytes are still written to the target but
        // not kept, as the next export needs the new settings.
        exportCacheValid = ! previewPending;
        exportCache = exportCacheValid ? roundedBytes : nullptr;
        exportCacheNotes = exportCacheValid ? notes : std::vector<lang::Diagnostic>();
        rounded.written = pathOf (Pipeline::write (exportTarget, *roundedBytes, notes));
    }
    // Told last, with exporting cleared and the cache settled, so a listener that calls preview or
    // exportTo from here is not turned away.
    if (listener != nullptr)
        listener->roundingDone (rounded);
}

} // namespace omv::pipeline
