#pragma once

#include "TextCalls.h"

#include "ScoreModel.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QSet>
#include <QTimer>

/** The kinds of element newElement() is asked for. */
class Element : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT (Element)
    QML_UNCREATABLE ("Element only names element kinds")

public:
    enum Type
    {
        NOTE = 1,
        CHORD = 2,
        TIE = 3,
        IMAGE = 4
    };
    Q_ENUM (Type)
};

/** What one run did, written as JSON when it ends. FileIO objects reach it
    through the engine, by name, so that the two modules share no code. */
class RunRecord : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void fileRead (const QString& path) { filesRead.append (path); }
    Q_INVOKABLE void fileWritten (const QString& path) { filesWritten.append (path); }
    Q_INVOKABLE void fileRemoved (const QString& path) { filesRemoved.append (path); }
    Q_INVOKABLE void error (const QString& text) { errors.append (text); }
    /** A refusal of the stand-in, placed in the text, recorded as it is
        thrown into the text: when the text catches it, or the engine
        reports it uncaught, it is not recorded again. */
    Q_INVOKABLE void refused (const QString& placed, const QString& message)
    {
        errors.append (placed);
        thrown.insert (message);
    }
    bool wasRecorded (const QString& message) const { return thrown.contains (message); }

    QJsonArray statusTexts, filesRead, filesWritten, filesRemoved, processes, errors;
    bool allowStart = false;
    bool noNewElements = false; // newElement() makes nothing, as some hosts do

    /** Follows the plug-in's own statusText property, when it has one. */
    void watchStatus (QObject* root);

public slots:
    void statusTextChanged();

private:
    QObject* root = nullptr;
    int statusProperty = -1;
    QSet<QString> thrown;
};

/** What the text's catch clauses show the stand-in: the runtime (qmlrun)
    makes each catch clause of the text pass what it caught to caught()
    first, through the global __qvStandIn. A fault of the engine (a
    ReferenceError, TypeError, RangeError, SyntaxError or URIError, or an
    Error the engine raises: a write to a member a QML object lacks, too few
    arguments) is recorded with the file and line where it was raised,
    caught or not; what the text throws itself (a text, an Error of its own)
    and a refusal already recorded are not. */
class CaughtFaults : public QObject
{
    Q_OBJECT

public:
    CaughtFaults (RunRecord& r, QObject* parent) : QObject (parent), record (r) {}

    Q_INVOKABLE void caught (const QJSValue& thrown);

    /** Whether an error of this name and message is one the engine raises. */
    static bool isEngineFault (const QString& name, const QString& message);

private:
    RunRecord& record;
};

/** The QProcess type of the plug-ins: records each command and, when the run
    allows it, really starts it, detached, so that it outlives the plug-in.
    A start fails as QProcess's does when the program cannot be run (missing,
    a folder, not executable); the text learns how it went from the signals
    started() or errorOccurred(FailedToStart), sent from the event loop, or
    from waitForFinished(). */
class FakeProcess : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT (QProcess)

public:
    using QObject::QObject;

    /** QProcess's error codes (QProcess::ProcessError); only a failed start
        is modelled. */
    enum ProcessError
    {
        FailedToStart = 0
    };
    Q_ENUM (ProcessError)

    /** Splits the command as Qt does (blanks separate, double quotes group,
        three double quotes stand for one). */
    Q_INVOKABLE void start (QJSValue command = QJSValue(), QJSValue extra = QJSValue());

    /** Whether the last command started: a started program runs detached,
        so it counts as finished at once; its exit code is not modelled. */
    Q_INVOKABLE bool waitForFinished (QJSValue msecs = QJSValue(), QJSValue extra = QJSValue());

signals:
    void started();
    void errorOccurred (int error);

private:
    bool lastStarted = false;
};

/** The root type of a plug-in text: an item, as a plug-in may show itself. */
class PluginRoot : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT (MuseScore)
    Q_PROPERTY (QString version MEMBER version)
    Q_PROPERTY (QString title MEMBER title)
    Q_PROPERTY (QString description MEMBER description)
    Q_PROPERTY (QString menuPath MEMBER menuPath)
    Q_PROPERTY (QString categoryCode MEMBER categoryCode)
    Q_PROPERTY (QString thumbnailName MEMBER thumbnailName)
    Q_PROPERTY (bool requiresScore MEMBER requiresScore)
    Q_PROPERTY (Score* curScore READ curScore WRITE refuseWriting_curScore)
    QV_REFUSED_WRITE (Score*, curScore)
    Q_PROPERTY (int division READ division WRITE refuseWriting_division)
    QV_REFUSED_WRITE (int, division)

public:
    explicit PluginRoot (QQuickItem* parent = nullptr);

    Score* curScore() const { return score; }
    int division() const { return score != nullptr ? score->getDivision() : 480; }

    // Each takes one argument more than it has (textcalls::fits).
    Q_INVOKABLE void quit (QJSValue extra = QJSValue());
    Q_INVOKABLE void cmd (QJSValue name = QJSValue(), QJSValue extra = QJSValue());
    Q_INVOKABLE QObject* newElement (QJSValue type = QJSValue(), QJSValue extra = QJSValue());
    /** A time value at the score's division (480 without a score). */
    Q_INVOKABLE Fraction* fraction (QJSValue numerator = QJSValue(), QJSValue denominator = QJSValue(), QJSValue extra = QJSValue());

    void classBegin() override;
    void componentComplete() override;

signals:
    void run();

private:
    void finish (const QString& end);

    QString version, title, description, menuPath, categoryCode, thumbnailName;
    bool requiresScore = true;
    Score* score = nullptr;
    RunRecord* record = new RunRecord (this);
    StrictMembers strict;
    QString recordPath, stopPath;
    QTimer stopPoll;
    bool finished = false;
};
