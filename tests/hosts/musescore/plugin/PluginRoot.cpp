/*
 * Carries a plug-in from the start of its loading to one JSON record of what it did. classBegin
 * puts the run record, the strict checks, the fault watchers, the command line's settings and the
 * score in place, then componentComplete queues the run signal. Calls from the text check their
 * arguments through textcalls::fits and leave their traces in the shared RunRecord or the Score.
 * Quit, an uncaught fault, a bad score, the stop file and the time limit all lead to finish, where
 * the first to arrive names the end and writes the record.
 */
#include "PluginRoot.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QQmlEngine>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace
{
// Whether QProcess could start the program: a path, or a name found on PATH,
// naming an executable file.
bool canRun (const QString& program)
{
    const auto found = QStandardPaths::findExecutable (program);
    return ! found.isEmpty() && QFileInfo (found).isFile();
}
} // namespace

// Launches the program only when the record allows it. Otherwise a runnable command is still
// reported to the plug-in as started, while the record holds started false and failed false, so a
// reader can tell a launch held back from one that failed.
void FakeProcess::start (QJSValue commandArg, QJSValue extra)
{
    auto* engine = qmlEngine (this);
    // Cleared before the checks, so that after a refused call waitForFinished does not answer for
    // an earlier command.
    lastStarted = false;
    if (! textcalls::fits (engine, "QProcess.start", { textcalls::text ("command") }, { commandArg }, extra))
        return;
    const auto command = commandArg.toString();
    auto* record = engine != nullptr ? qobject_cast<RunRecord*> (engine->property ("qvRunRecord").value<QObject*>()) : nullptr;
    // Quotes keep blanks inside one word: "/opt/my tool" -x, quoted like this, gives the program
    // /opt/my tool and the single argument -x. A blank command gives no words, which must be
    // caught before first() is called.
    const auto words = QProcess::splitCommand (command);
    if (words.isEmpty())
        return textcalls::refuse (engine, "QProcess.start: the command is empty");

    const auto program = words.first();
    const auto arguments = words.mid (1);
    bool ran = false;
    bool startable = canRun (program);
    if (startable && record != nullptr && record->allowStart)
    {
        // Detached and apart from the runtime's own output, so that the
        // program may outlive the plug-in.
        QProcess process;
        process.setProgram (program);
        process.setArguments (arguments);
        process.setStandardInputFile (QProcess::nullDevice());
        process.setStandardOutputFile (QProcess::nullDevice());
        process.setStandardErrorFile (QProcess::nullDevice());
        ran = process.startDetached();
        // A program that looked runnable but would not launch counts as failed from here on, in
        // the record, the signal and waitForFinished alike.
        startable = ran;
    }
    if (record != nullptr)
        record->processes.append (QJsonObject { { "command", command },
                                                { "program", program },
                                                { "arguments", QJsonArray::fromStringList (arguments) },
                                                { "started", ran },
                                                { "failed", ! startable } });
    lastStarted = startable;

    // As QProcess reports it: once the text is back in the event loop.
    QTimer::singleShot (0, this, [this, startable] {
        // The outcome was captured by value, so a second start made before this runs does not
        // alter the signal of the first.
        if (startable)
            emit started();
        else
            emit errorOccurred (FailedToStart);
    });
}

// Does not wait: it answers at once whether the last start counted as startable.
bool FakeProcess::waitForFinished (QJSValue msecs, QJSValue extra)
{
    if (! textcalls::fits (qmlEngine (this), "QProcess.waitForFinished", { textcalls::number ("msecs", true) }, { msecs }, extra))
        return false;
    return lastStarted;
}

PluginRoot::PluginRoot (QQuickItem* parent) : QQuickItem (parent)
{
    // The timer is only set up here; componentComplete starts it. An empty stopPath means there is
    // no stop file to look for.
    stopPoll.setInterval (50);
    connect (&stopPoll, &QTimer::timeout, this, [this] {
        if (! stopPath.isEmpty() && QFile::exists (stopPath))
            finish ("stopped");
    });
}

// QML calls this before it sets the object's properties, so what is installed here is ready when
// the text's own bindings and handlers are evaluated.
void PluginRoot::classBegin()
{
    QQuickItem::classBegin();
    auto* engine = qmlEngine (this);
    // Objects such as FileIo and FakeProcess know only their engine and find the record through
    // this property. They read it as a QObject pointer, so it has to be stored as one.
    engine->setProperty ("qvRunRecord", QVariant::fromValue<QObject*> (record));
    // Keeps the script engine's garbage collector from deleting an object that C++ still uses.
    QJSEngine::setObjectOwnership (record, QJSEngine::CppOwnership);
    strict.attach (engine, record);
    auto* caught = new CaughtFaults (*record, this);
    QJSEngine::setObjectOwnership (caught, QJSEngine::CppOwnership);
    // The name must match the one QmlHost.cpp writes into each catch clause. That code tests for
    // the object first, so a mismatch would drop caught faults without any error.
    engine->globalObject().setProperty ("__qvStandIn", engine->newQObject (caught));
    connect (engine, &QQmlEngine::warnings, this, [this] (const QList<QQmlError>& warnings) {
        for (const auto& w : warnings)
        {
            // "Name: message" is an error nothing caught: it ended the
            // handler it was raised in, and ends the run; a refusal already
            // recorded with its place is not recorded again.
            const auto description = w.description();
            // For "TypeError: x is null" the colon is at 9 and the name is "TypeError", a fault.
            // Without a colon the index is -1 and the warning is no fault; it is recorded, but the
            // run goes on.
            const auto colon = description.indexOf (": ");
            const auto name = description.left (colon);
            const bool fault = colon > 0 && name.endsWith ("Error") && ! name.contains (' ');
            if (! fault || ! record->wasRecorded (description.mid (colon + 2)))
                record->error (w.toString());
            if (fault)
                QTimer::singleShot (0, this, [this] { finish ("fault"); });
        }
    });

    // The runner's own arguments follow "--" on the runtime's command line.
    const auto args = QCoreApplication::arguments();
    // Without "--" the loop starts at the end of the list and reads nothing.
    const auto from = args.indexOf ("--");
    QString scorePath;
    int timeLimit = 10000;
    for (auto i = from < 0 ? args.size() : from + 1; i < args.size(); ++i)
    {
        const auto& a = args.at (i);
        // An option that needs a value but comes last falls through to the unknown argument error.
        const bool hasValue = i + 1 < args.size();
        if (a == "--score" && hasValue)
            scorePath = args.at (++i);
        else if (a == "--record" && hasValue)
            recordPath = args.at (++i);
        else if (a == "--stop-file" && hasValue)
            stopPath = args.at (++i);
        else if (a == "--time-limit" && hasValue)
            timeLimit = args.at (++i).toInt();
        else if (a == "--allow-start")
            record->allowStart = true;
        else if (a == "--no-new-elements")
            record->noNewElements = true;
        else
            record->error ("qmlrun: unknown argument " + a);
    }
    // Counted from here, so loading the text uses up part of it. Text that is no number reads as 0
    // and, like a negative limit, becomes 1 ms.
    QTimer::singleShot (std::max (timeLimit, 1), this, [this] { finish ("timeLimit"); });

    if (scorePath.isEmpty())
        return;
    QFile file (scorePath);
    QJsonParseError parseError;
    // A file that cannot be opened or parsed leaves an empty document, so it meets the same "not a
    // JSON object" problem as a file holding an array.
    const auto json = file.open (QIODevice::ReadOnly) ? QJsonDocument::fromJson (file.readAll(), &parseError) : QJsonDocument();
    score = new Score;
    score->setParent (this);
    score->engine = engine;
    score->strict = &strict;
    score->exposed (score);
    score->exposed (score->selection());
    const auto problem = json.isObject() ? score->load (json.object()) : QString ("not a JSON object");
    if (! problem.isEmpty())
    {
        record->error ("score " + scorePath + ": " + problem);
        delete score;
        score = nullptr;
        // Queued because the event loop is not running yet: the exit call in finish would have no
        // effect, and the finished flag would block every later end.
        QTimer::singleShot (0, this, [this] { finish ("badScore"); });
    }
}

// A plain Error counts only when its message opens like one of the engine's own, so a text's own
// throw new Error("no score") is left to the text.
bool CaughtFaults::isEngineFault (const QString& name, const QString& message)
{
    static const QStringList faults { "ReferenceError", "TypeError", "RangeError", "SyntaxError", "URIError", "EvalError" };
    static const QStringList engineErrors { "Cannot assign to ", "Insufficient arguments", "Could not convert argument", "Invalid write to global property" };
    if (faults.contains (name))
        return true;
    return name == "Error" && std::any_of (engineErrors.begin(), engineErrors.end(), [&] (const QString& start) { return message.startsWith (start); });
}

// Called as the first statement of a catch clause, before the text handles the error. Thrown
// values that are not Error objects, such as a number, are ignored.
void CaughtFaults::caught (const QJSValue& thrown)
{
    if (! thrown.isError())
        return;
    const auto name = thrown.property ("name").toString();
    const auto message = thrown.property ("message").toString();
    if (! isEngineFault (name, message) || record.wasRecorded (message))
        return;
    const auto file = thrown.property ("fileName").toString();
    const auto line = thrown.property ("lineNumber").toInt();
    // Caught again after a rethrow, or reported uncaught: recorded once.
    record.refused ((file.isEmpty() ? QString() : file + ":" + QString::number (line) + ": ") + name + ": " + message, message);
}

// The first entry is the text's value at load, so index 1 is the first change. A plug-in without a
// statusText property leaves the list empty.
void RunRecord::watchStatus (QObject* r)
{
    root = r;
    statusProperty = root->metaObject()->indexOfProperty ("statusText");
    if (statusProperty < 0)
        return;
    const auto property = root->metaObject()->property (statusProperty);
    statusTexts.append (property.read (root).toString());
    // The plug-in text declares the property, so its change signal is known only at run time and
    // is connected by index. The slot is looked up by its written signature, which must follow any
    // renaming.
    if (property.hasNotifySignal())
        QMetaObject::connect (root, property.notifySignalIndex(), this, metaObject()->indexOfSlot ("statusTextChanged()"));
}

void RunRecord::statusTextChanged()
{
    statusTexts.append (root->metaObject()->property (statusProperty).read (root).toString());
}

void PluginRoot::componentComplete()
{
    QQuickItem::componentComplete();
    record->watchStatus (this);
    stopPoll.start();
    QTimer::singleShot (0, this, [this] {
        // A bad score may have finished the run before this queued call; the plug-in must not
        // start after its record is written.
        if (! finished)
            emit run();
    });
}

// The end is queued, so the handler that called quit runs on to its close and what it still does
// is recorded.
void PluginRoot::quit (QJSValue extra)
{
    if (! textcalls::fits (qmlEngine (this), "MuseScore.quit", {}, {}, extra))
        return;
    QTimer::singleShot (0, this, [this] { finish ("quit"); });
}

void PluginRoot::cmd (QJSValue nameArg, QJSValue extra)
{
    auto* engine = qmlEngine (this);
    if (! textcalls::fits (engine, "MuseScore.cmd", { textcalls::text ("name") }, { nameArg }, extra))
        return;
    const auto name = nameArg.toString();
    if (score == nullptr)
        return textcalls::refuse (engine, "cmd: there is no score");
    if (name != "tie" && name != "delete")
        return textcalls::refuse (engine, "cmd: '" + name + "' is not modelled");

    // A command run outside a step is a step of its own.
    const bool ownStep = ! score->stepOpen;
    // Inside a step the plug-in opened itself, the command's changes belong to that step and no
    // other is opened or removed.
    if (ownStep)
        score->startCmd();
    const bool done = name == "tie" ? score->tieSelected() : score->deleteSelectedRange();
    if (ownStep)
    {
        score->endCmd();
        // A command that changed nothing leaves no step behind.
        if (! done)
            score->steps.removeLast();
    }
}

QObject* PluginRoot::newElement (QJSValue typeArg, QJSValue extra)
{
    if (! textcalls::fits (qmlEngine (this), "MuseScore.newElement", { textcalls::number ("type") }, { typeArg }, extra))
        return nullptr;
    const int type = typeArg.toInt();
    if (type != Element::NOTE && type != Element::CHORD && type != Element::TIE && type != Element::IMAGE)
    {
        textcalls::refuse (qmlEngine (this), QString ("newElement: no element kind %1").arg (type));
        return nullptr;
    }
    // A tie joins a note through Note.add, an image the score through
    // Chord.add or Cursor.add. How a new note or chord would join the score
    // is not modelled: nothing is made, and a plug-in takes the way it has
    // for that case; so does a host told to make no elements at all.
    if (record != nullptr && record->noNewElements)
        return nullptr;
    // Owned by the script until it is placed.
    QObject* made = nullptr;
    if (type == Element::IMAGE)
        made = new Image();
    else if (type == Element::TIE)
        made = new Tie (nullptr, nullptr);
    // For a note or a chord, made is still null here.
    strict.expose (made);
    return made;
}

Fraction* PluginRoot::fraction (QJSValue numeratorArg, QJSValue denominatorArg, QJSValue extra)
{
    if (! textcalls::fits (qmlEngine (this), "MuseScore.fraction", { textcalls::number ("numerator"), textcalls::number ("denominator") },
                           { numeratorArg, denominatorArg }, extra))
        return nullptr;
    const int numerator = numeratorArg.toInt(), denominator = denominatorArg.toInt();
    if (denominator <= 0)
    {
        textcalls::refuse (qmlEngine (this), QString ("fraction: denominator %1 is not positive").arg (denominator));
        return nullptr;
    }
    // Parented to the root, so it lives as long as the root does and is not the script's to
    // collect, unlike what newElement makes.
    auto* made = new Fraction (numerator, denominator, division(), this);
    strict.expose (made);
    return made;
}

void PluginRoot::finish (const QString& end)
{
    if (finished)
        return;
    finished = true;

    QJsonArray steps;
    if (score != nullptr)
    {
        for (const int changes : score->steps)
            steps.append (QJsonObject { { "changes", changes } });
        // Has to come before the JSON is built, which copies the errors as they stand at that
        // moment.
        if (score->stepOpen)
            record->error ("startCmd() was never closed by endCmd()");
    }
    const QJsonObject json { { "end", end },
                             { "statusTexts", record->statusTexts },
                             { "filesRead", record->filesRead },
                             { "filesWritten", record->filesWritten },
                             { "filesRemoved", record->filesRemoved },
                             { "processes", record->processes },
                             { "steps", steps },
                             { "errors", record->errors },
                             { "score", score != nullptr ? QJsonValue (score->toJson()) : QJsonValue() } };
    const auto bytes = QJsonDocument (json).toJson (QJsonDocument::Indented);
    if (recordPath.isEmpty())
    {
        QFile out;
        if (out.open (stdout, QIODevice::WriteOnly))
            out.write (bytes);
    }
    else
    {
        // Whole or not at all: a reader never sees half a record.
        QSaveFile out (recordPath);
        if (out.open (QIODevice::WriteOnly))
        {
            out.write (bytes);
            out.commit();
        }
    }
    // The status is 0 however the run ended; the outcome is in the record's end and errors.
    QCoreApplication::exit (0);
}
