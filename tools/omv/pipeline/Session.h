#pragma once

#include "lang/Limit.h"
#include "platform/BackgroundJobs.h"
#include "platform/Places.h"
#include "tools/omv/pipeline/Pipeline.h"

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace omv::pipeline
{
/** One open document and the work on it: reading it, rounding the page in
    view, rounding every page for an export and keeping that export's result
    for the next one. Jobs run one at a time, in the order asked, on the
    session's own thread; each outcome reaches the listener through `post`,
    and one whose job or document has been superseded by then is dropped
    there: every new open supersedes the open under way, and every new
    rounding or document the rounding under way, which stops early. A job
    that throws (memory exhausted included) is answered as a failed open or
    rounding, with why.

    Everything but the jobs runs on the thread `post` hands calls to (the
    message thread in the product); the listener may be absent, and the
    session goes on without one. */
class Session
{
public:
    /** Hands a call to the listener's thread; may be called from the job
        thread, and after the session has gone (the call then does nothing). */
    using Post = std::function<void (std::function<void()>)>;

    enum class JobKind : int
    {
        Preview = 0,
        Export = 1
    };

    /** A document read and loaded. */
    struct Opened
    {
        juce::File file;
        std::shared_ptr<const pdf::PdfDocument> document;
        /** Given when the file came from the host's export of its score. */
        std::optional<juce::File> scoreFolder;

        /** The folder a chooser starts in next: the score's folder when the
            host exported the file (empty when that is no folder), else the
            file's own. */
        juce::String folderToKeep() const;
    };

    /** The outcome of the current rounding job. */
    struct Rounded
    {
        JobKind kind = JobKind::Preview;
        /** The page rounded, from 0; -1 for every page. */
        int page = 0;
        /** The rounded file, or "Rounding failed: " and why. */
        lang::Outcome<std::shared_ptr<const std::string>> pdf;
        /** An export's file (its full path) once its rounding succeeded:
            written, with the notes of what the rounding left as it was, or
            why not. */
        std::optional<lang::Outcome<juce::String>> written;
        /** A rounding setting changed during the export: the preview is due
            again. */
        bool previewDue = false;
    };

    /** What the session hands back, on the listener's thread. */
    struct Listener
    {
        virtual ~Listener() = default;
        /** An open request: refused at once ("Please choose a PDF file."),
            or its file (its full path) now being read. */
        virtual void fileOpening (const lang::Outcome<juce::String>& checked) = 0;
        /** The latest open request's outcome. A failure keeps the earlier
            document, and each diagnostic keeps the place (offset, object)
            the reader found its fault at. */
        virtual void fileLoaded (const lang::Outcome<Opened>& opened) = 0;
        /** Pages done and pages in all of the current rounding. */
        virtual void roundingProgress (int done, int total) = 0;
        virtual void roundingDone (const Rounded& rounded) = 0;
        /** An export served from the cache, written at once (its full path). */
        virtual void fileWritten (const lang::Outcome<juce::String>& written) = 0;
    };

    /** Reads and loads a file on the job thread: Pipeline::open, or a
        test's stand-in. */
    using Open = std::function<lang::Outcome<std::shared_ptr<const pdf::PdfDocument>> (const juce::File&)>;

    /** How long the session's end waits for the job under way, in
        milliseconds: a rounding stops at its next page, and a read once the
        file is loaded. A job still running then is let go, never killed, and
        hands nothing back. */
    static constexpr lang::Limit<int> sessionEndWaitMs { "sessionEndWaitMs", 10000 };

    /** places: where the user's documents are, the start folder when there
        is no other (a Places without roots knows none). */
    explicit Session (Post post, Open open = &Pipeline::open, platform::Places places = {});
    /** Stops every job and waits for the one under way (up to sessionEndWaitMs);
        nothing reaches the listener afterwards. */
    ~Session();

    /** Drops the work under way and queued: no outcome of it reaches the
        listener and no export of it is written, even one whose outcome is
        already on its way; the document stays. */
    void abandonWork();

    void setListener (Listener* listener);
    Listener* getListener() const { return listener; }

    /** Reads and loads the PDF on the job thread; the score folder is given
        when the host exported the file. */
    void open (const juce::File& pdf, std::optional<juce::File> scoreFolder);
    /** open of the files at these paths, for the window, which speaks in paths. */
    void openPath (const juce::String& pdf, const std::optional<juce::String>& scoreFolder);

    /** Rounds one page (from 0) of the document with the options; nothing
        without a document or during an export. */
    void preview (const rounding::RoundOptions& options, int page);

    /** Writes every page rounded to `target`: at once from the cache when
        the same document was rounded in full with no rounding setting
        changed since, else after a rounding job (isExporting() until its
        outcome arrives). Nothing without a document or during an export. */
    void exportTo (const juce::File& target, const rounding::RoundOptions& options);
    /** exportTo the file at this path. */
    void exportToPath (const juce::String& target, const rounding::RoundOptions& options);

    /** The folder a chooser starts in: `lastFolder` when it is a folder,
        else the current file's folder, else the user's documents. */
    juce::String startFolder (const juce::String& lastFolder) const;
    /** The name the save dialog proposes: the current file's name (else
        "score") with " - Rounded.pdf", in startFolder. */
    juce::String proposedExport (const juce::String& lastFolder) const;
    /** The path a save dialog's choice is written as: as it stands when its
        name ends in ".pdf" (in any case), else with ".pdf" added to the whole
        name, nothing typed dropped ("Air - J.S.Bach" is written as
        "Air - J.S.Bach.pdf", "notes.txt" as "notes.txt.pdf"). A name that
        would be hidden (it begins with a dot) or is empty, and a path whose
        name is not UTF-8, are refused with a sentence for the user. */
    static lang::Outcome<juce::String> withPdfExtension (const juce::String& chosen);
    /** Whether something is at the path (a file, a folder or a link, even a
        broken one), so that an export there replaces it. */
    static bool isTaken (const juce::String& path);
    /** The full path of the folder of the file at the path. */
    static juce::String folderOf (const juce::String& path);

    /** A rounding setting changed: the cached export no longer matches; during
        an export, the preview is due once it ends. */
    void settingsChanged();

    const std::optional<Opened>& current() const { return document; }
    /** The last rounding shown, null until one arrives for the document. */
    std::shared_ptr<const std::string> getRoundedBytes() const { return roundedBytes; }
    bool isExporting() const { return exporting; }
    bool isPreviewDue() const { return previewPending; }
    bool isExportCacheValid() const { return exportCacheValid; }
    /** The number of the latest rounding job or document. */
    int getGeneration() const { return generation->load(); }

private:
    void fileRead (int id, juce::File file, std::optional<juce::File> scoreFolder,
                   lang::Outcome<std::shared_ptr<const pdf::PdfDocument>> loaded);
    void submitRounding (const rounding::RoundOptions& options, int page, JobKind kind);
    void roundingDone (int g, const std::shared_ptr<const pdf::PdfDocument>& roundedDocument, JobKind kind, int page,
                       lang::Outcome<rounding::RoundResult> outcome);
    /** fn run with the session on the listener's thread, unless the session
        has gone by then; may be called from the job thread, even after the
        session has gone, as it holds no part of it. */
    static void deliver (const Post& post, std::shared_ptr<const std::atomic<int>> generation, Session* session, std::function<void (Session&)> fn);

    Post post;
    Open read;
    Listener* listener = nullptr;
    std::optional<Opened> document;
    std::shared_ptr<const std::string> roundedBytes;
    std::shared_ptr<const std::string> exportCache;
    std::vector<lang::Diagnostic> exportCacheNotes;
    juce::File exportTarget;
    int loadRequestId = 0;
    platform::Places places;
    // The one guard of the session's work, shared with the jobs and their
    // answers, which a job let go at the end may hold past the session: the
    // number of the latest job or document, so that older ones are
    // superseded, and `ended` once the session has gone, which no job holds.
    std::shared_ptr<std::atomic<int>> generation = std::make_shared<std::atomic<int>> (0);
    static constexpr int ended = std::numeric_limits<int>::min();
    bool exportCacheValid = false;
    bool exporting = false;
    bool previewPending = false;
    platform::BackgroundJobs jobs { "Omvelle session", 1, sessionEndWaitMs };

    JUCE_DECLARE_NON_COPYABLE (Session)
};
} // namespace omv::pipeline
