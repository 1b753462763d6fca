#pragma once

#include <QHash>
#include <QJSEngine>
#include <QJSValue>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "TextCalls.h"

/** A list a plug-in reads and cannot change. */
template <typename T>
QQmlListProperty<T> readOnlyList (QObject* owner, QList<T*>* list)
{
    return QQmlListProperty<T> (
        owner, list, [] (QQmlListProperty<T>* p) { return static_cast<QList<T*>*> (p->data)->size(); },
        [] (QQmlListProperty<T>* p, qsizetype i) { return static_cast<QList<T*>*> (p->data)->at (i); });
}

// The fake score of the MuseScore stand-in: what a plug-in sees through
// curScore. The data lives in plain objects owned by the Score; the QML types
// below are the views a plug-in reaches them through.

class Score;
class Chord;

/** Makes the objects that reach a plug-in text refuse a member their type
    does not have. MuseScore answers such a read with undefined and the text
    goes on with it (a misspelt selection reads as "no selection"); here the
    read is an error of the run, recorded with the file and line of the text
    that made it, and thrown into the text. Each object is made strict once,
    when the stand-in makes it, and kept while the run lasts, so that its
    JavaScript wrapper, which carries the refusal, is never made anew. */
class StrictMembers
{
public:
    /** recorder: an object with an error(text) method (the run's record). */
    void attach (QJSEngine* engine, QObject* recorder);

    /** The object refuses, in its type's name, any member it lacks. */
    void expose (QObject* object) const;

private:
    QJSEngine* engine = nullptr;
    QJSValue makeStrict;
};

/** A time value as a plug-in reads it: numerator over denominator, and its
    length in ticks at the score's division. */
class Fraction : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT (Fraction)
    QML_UNCREATABLE ("a Fraction comes from the score")
    Q_PROPERTY (int numerator READ numerator WRITE refuseWriting_numerator)
    QV_REFUSED_WRITE (int, numerator)
    Q_PROPERTY (int denominator READ denominator WRITE refuseWriting_denominator)
    QV_REFUSED_WRITE (int, denominator)
    Q_PROPERTY (int ticks READ ticks WRITE refuseWriting_ticks)
    QV_REFUSED_WRITE (int, ticks)

public:
    Fraction (int numerator, int denominator, int division, QObject* parent = nullptr);
    int numerator() const { return num; }
    int denominator() const { return den; }
    int ticks() const;

private:
    int num, den, division;
};

/** A place in time, as selections and cursors hand it out. */
class Segment : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT (Segment)
    QML_UNCREATABLE ("a Segment comes from the score")
    Q_PROPERTY (int tick READ tick WRITE refuseWriting_tick)
    QV_REFUSED_WRITE (int, tick)

public:
    explicit Segment (int tick, QObject* parent = nullptr) : QObject (parent), at (tick) {}
    int tick() const { return at; }

private:
    int at;
};

class Part : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT (Part)
    QML_UNCREATABLE ("a Part comes from the score")
    Q_PROPERTY (QString partName READ partName WRITE refuseWriting_partName)
    QV_REFUSED_WRITE (QString, partName)
    Q_PROPERTY (QString longName READ longName WRITE refuseWriting_longName)
    QV_REFUSED_WRITE (QString, longName)

public:
    Part (QString partName, QString longName, QObject* parent);
    QString partName() const { return part; }
    QString longName() const { return longer; }

private:
    QString part, longer;
};

class Staff : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT (Staff)
    QML_UNCREATABLE ("a Staff comes from the score")
    Q_PROPERTY (Part* part READ part WRITE refuseWriting_part)
    QV_REFUSED_WRITE (Part*, part)

public:
    Staff (Part* part, QObject* parent);
    Part* part() const { return owner; }

    /** The staff's instrument's transposition, sounding minus written (a
        clarinet in B-flat: -2 semitones, -1 letter), and its keys at concert
        pitch, by tick from the first (C major before any), as fifths. */
    int transposeChromatic = 0, transposeDiatonic = 0;
    QList<QPair<int, int>> keys;

    /** The key at a tick as the staff shows it (written, for a transposing
        instrument), as fifths within seven sharps or flats. */
    int keyAt (int tick) const;
    /** Fifths the staff's written spelling lies above its concert one. */
    int writtenShift() const { return 12 * transposeDiatonic - 7 * transposeChromatic; }

private:
    Part* owner;
};

class Measure : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT (Measure)
    QML_UNCREATABLE ("a Measure comes from the score")
    Q_PROPERTY (int tick READ tick WRITE refuseWriting_tick)
    QV_REFUSED_WRITE (int, tick)
    Q_PROPERTY (int ticks READ ticks WRITE refuseWriting_ticks)
    QV_REFUSED_WRITE (int, ticks)
    Q_PROPERTY (Fraction* timesigNominal READ timesigNominal WRITE refuseWriting_timesigNominal)
    QV_REFUSED_WRITE (Fraction*, timesigNominal)
    Q_PROPERTY (Fraction* timesigActual READ timesigActual WRITE refuseWriting_timesigActual)
    QV_REFUSED_WRITE (Fraction*, timesigActual)
    Q_PROPERTY (Measure* nextMeasure READ nextMeasure WRITE refuseWriting_nextMeasure)
    QV_REFUSED_WRITE (Measure*, nextMeasure)
    Q_PROPERTY (Measure* prevMeasure READ prevMeasure WRITE refuseWriting_prevMeasure)
    QV_REFUSED_WRITE (Measure*, prevMeasure)

public:
    Measure (int tick, int ticks, Fraction* nominal, Fraction* actual, QObject* parent);
    int tick() const { return start; }
    int ticks() const { return length; }
    Fraction* timesigNominal() const { return nominal; }
    Fraction* timesigActual() const { return actual; }
    Measure* nextMeasure() const { return next; }
    Measure* prevMeasure() const { return prev; }

    Measure* next = nullptr;
    Measure* prev = nullptr;

private:
    int start, length;
    Fraction* nominal;
    Fraction* actual;
};

class Tie;

class Note : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT (Note)
    QML_UNCREATABLE ("a Note comes from the score")
    Q_PROPERTY (int pitch READ pitch WRITE refuseWriting_pitch)
    QV_REFUSED_WRITE (int, pitch)
    Q_PROPERTY (int tpc1 READ tpc1 WRITE refuseWriting_tpc1)
    QV_REFUSED_WRITE (int, tpc1)
    Q_PROPERTY (int tpc2 READ tpc2 WRITE refuseWriting_tpc2)
    QV_REFUSED_WRITE (int, tpc2)
    Q_PROPERTY (Tie* tieForward READ tieForward WRITE refuseWriting_tieForward)
    QV_REFUSED_WRITE (Tie*, tieForward)
    Q_PROPERTY (Tie* tieBack READ tieBack WRITE refuseWriting_tieBack)
    QV_REFUSED_WRITE (Tie*, tieBack)

public:
    Note (int pitch, Chord* chord);
    int pitch() const { return key; }
    /** The spelling as a tonal pitch class, C 14, G 15, F 13 (fifths above
        C plus 14): at concert pitch (tpc1) and as the staff writes it (tpc2). */
    int tpc1() const { return concertTpc; }
    int tpc2() const;
    int concertTpc = 14;
    Chord* chord() const;
    Tie* tieForward();
    Tie* tieBack();

    /** Joins a new Tie (from newElement) to the note: the note is tied to
        the note of its pitch right after it, inside a step. Anything else,
        or a note with nothing to tie to, is refused. */
    Q_INVOKABLE void add (QJSValue element = QJSValue(), QJSValue extra = QJSValue());

    /** The note this one is tied to: same pitch in the chord of the same
        track that starts where this chord ends. */
    Note* tiedTo() const;

    bool tied = false;

private:
    int key;
};

/** A tie between two notes, read only; one made by newElement() joins no
    note until Note.add takes it. */
class Tie : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT (Tie)
    QML_UNCREATABLE ("a Tie comes from the score")
    Q_PROPERTY (Note* startNote READ startNote WRITE refuseWriting_startNote)
    QV_REFUSED_WRITE (Note*, startNote)
    Q_PROPERTY (Note* endNote READ endNote WRITE refuseWriting_endNote)
    QV_REFUSED_WRITE (Note*, endNote)

public:
    Tie (Note* start, Note* end) : start (start), end (end) {}
    Note* startNote() const { return start; }
    Note* endNote() const { return end; }

private:
    QPointer<Note> start, end;
};

/** A picture a plug-in places in the score: made by newElement(Element.IMAGE)
    and added to a chord or at a cursor. The stand-in keeps its file path and
    size as the plug-in sets them and never reads the file. It has no type
    name: a plug-in never names it, and one would hide QtQuick's Image. */
class Image : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY (QString path MEMBER path)
    Q_PROPERTY (double imageWidth MEMBER width)
    Q_PROPERTY (double imageHeight MEMBER height)

public:
    using QObject::QObject;

    QString path;
    double width = 0, height = 0;
    bool placed = false;
    int staff = 0, voice = 0, tick = 0;
};

class Chord : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT (Chord)
    QML_UNCREATABLE ("a Chord comes from the score")
    Q_PROPERTY (int track READ track WRITE refuseWriting_track)
    QV_REFUSED_WRITE (int, track)
    Q_PROPERTY (int staffIdx READ staffIdx WRITE refuseWriting_staffIdx)
    QV_REFUSED_WRITE (int, staffIdx)
    Q_PROPERTY (int voice READ voice WRITE refuseWriting_voice)
    QV_REFUSED_WRITE (int, voice)
    Q_PROPERTY (int tick READ tick WRITE refuseWriting_tick)
    QV_REFUSED_WRITE (int, tick)
    Q_PROPERTY (int noteType READ noteType WRITE refuseWriting_noteType)
    QV_REFUSED_WRITE (int, noteType)
    Q_PROPERTY (Fraction* duration READ duration WRITE refuseWriting_duration)
    QV_REFUSED_WRITE (Fraction*, duration)
    Q_PROPERTY (Fraction* actualDuration READ actualDuration WRITE refuseWriting_actualDuration)
    QV_REFUSED_WRITE (Fraction*, actualDuration)
    Q_PROPERTY (QQmlListProperty<Note> notes READ notes)

public:
    Chord (Score& score, int staff, int voice, int tick, int ticks, bool grace);
    int track() const { return staff * 4 + voiceIndex; }
    int staffIdx() const { return staff; }
    int voice() const { return voiceIndex; }
    int tick() const { return start; }
    int noteType() const { return grace ? 1 : 0; }
    Fraction* duration() const { return written; }
    Fraction* actualDuration() const { return written; }
    QQmlListProperty<Note> notes();

    /** Places a new Image on the chord, inside a step. */
    Q_INVOKABLE void add (QJSValue element = QJSValue(), QJSValue extra = QJSValue());

    int end() const { return start + length; }
    void setLength (int ticks);

    Score& score;
    int staff, voiceIndex, start, length = 0;
    bool grace;
    QList<Note*> noteList;
    Fraction* written = nullptr;
};

class Selection : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT (Selection)
    QML_UNCREATABLE ("the Selection comes from the score")
    Q_PROPERTY (bool isRange READ isRange WRITE refuseWriting_isRange)
    QV_REFUSED_WRITE (bool, isRange)
    Q_PROPERTY (Segment* startSegment READ startSegment WRITE refuseWriting_startSegment)
    QV_REFUSED_WRITE (Segment*, startSegment)
    Q_PROPERTY (Segment* endSegment READ endSegment WRITE refuseWriting_endSegment)
    QV_REFUSED_WRITE (Segment*, endSegment)
    Q_PROPERTY (int startStaff READ startStaff WRITE refuseWriting_startStaff)
    QV_REFUSED_WRITE (int, startStaff)
    Q_PROPERTY (int endStaff READ endStaff WRITE refuseWriting_endStaff)
    QV_REFUSED_WRITE (int, endStaff)
    Q_PROPERTY (QQmlListProperty<Note> elements READ elements)

public:
    explicit Selection (Score& score);
    void setRange (int startTick, int endTick, int startStaff, int endStaff);
    bool isRange() const { return range; }
    Segment* startSegment();
    Segment* endSegment();
    int startStaff() const { return range ? firstStaff : 0; }
    int endStaff() const { return range ? lastStaff : 0; }
    QQmlListProperty<Note> elements();
    QList<Note*> selectedNotes() const;

    // Each method of a text takes one argument more than it has, so that
    // one too many is seen (textcalls::fits).
    Q_INVOKABLE bool selectRange (QJSValue startTick = QJSValue(), QJSValue endTick = QJSValue(), QJSValue startStaff = QJSValue(),
                                  QJSValue endStaff = QJSValue(), QJSValue extra = QJSValue());
    Q_INVOKABLE bool select (QJSValue note = QJSValue(), QJSValue add = QJSValue(), QJSValue extra = QJSValue());
    Q_INVOKABLE void clear (QJSValue extra = QJSValue());

    Score& score;
    bool range = false;
    int startTick = 0, endTick = 0, firstStaff = 0, lastStaff = 0;
    QList<QPointer<Note>> notes;

private:
    QList<Note*> snapshot;
};

class Cursor : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT (Cursor)
    QML_UNCREATABLE ("a Cursor comes from Score.newCursor()")
    Q_PROPERTY (int staffIdx READ staffIdx WRITE setStaffIdx)
    Q_PROPERTY (int voice READ voice WRITE setVoice)
    Q_PROPERTY (int track READ track WRITE setTrack)
    Q_PROPERTY (int tick READ tick WRITE refuseWriting_tick)
    QV_REFUSED_WRITE (int, tick)
    Q_PROPERTY (Chord* element READ element WRITE refuseWriting_element)
    QV_REFUSED_WRITE (Chord*, element)
    Q_PROPERTY (Segment* segment READ segment WRITE refuseWriting_segment)
    QV_REFUSED_WRITE (Segment*, segment)
    Q_PROPERTY (int keySignature READ keySignature WRITE refuseWriting_keySignature)
    QV_REFUSED_WRITE (int, keySignature)

public:
    enum RewindMode
    {
        SCORE_START = 0,
        SELECTION_START = 1,
        SELECTION_END = 2
    };
    Q_ENUM (RewindMode)

    explicit Cursor (Score& score);
    int staffIdx() const { return staff; }
    int voice() const { return voiceIndex; }
    int track() const { return staff * 4 + voiceIndex; }
    int tick() const { return at; }
    Chord* element() const;
    Segment* segment();
    /** The key of the cursor's staff at its tick, as the staff shows it. */
    int keySignature() const;
    void setStaffIdx (int);
    void setVoice (int);
    void setTrack (int);

    Q_INVOKABLE void rewind (QJSValue mode = QJSValue(), QJSValue extra = QJSValue());
    Q_INVOKABLE void rewindToTick (QJSValue tick = QJSValue(), QJSValue extra = QJSValue());
    Q_INVOKABLE bool next (QJSValue extra = QJSValue());
    Q_INVOKABLE void setDuration (QJSValue numerator = QJSValue(), QJSValue denominator = QJSValue(), QJSValue extra = QJSValue());
    Q_INVOKABLE void addNote (QJSValue pitch = QJSValue(), QJSValue addToChord = QJSValue(), QJSValue extra = QJSValue());
    /** Places a new Image on the cursor's track where it stands, inside a
        step; refused at the end of the score. */
    Q_INVOKABLE void add (QJSValue element = QJSValue(), QJSValue extra = QJSValue());

private:
    void place (int tick);
    QList<Chord*> trackChords() const;

    Score& score;
    int staff = 0, voiceIndex = 0, at = 0, index = -1;
    int durationTicks;
};

/** The open score. Changes are only allowed between startCmd() and endCmd():
    each such pair is one undoable step of the record. */
class Score : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT (Score)
    QML_UNCREATABLE ("the Score is curScore")
    Q_PROPERTY (QString title READ title WRITE refuseWriting_title)
    QV_REFUSED_WRITE (QString, title)
    Q_PROPERTY (QString scoreName READ scoreName WRITE refuseWriting_scoreName)
    QV_REFUSED_WRITE (QString, scoreName)
    Q_PROPERTY (int nstaves READ nstaves WRITE refuseWriting_nstaves)
    QV_REFUSED_WRITE (int, nstaves)
    Q_PROPERTY (int ntracks READ ntracks WRITE refuseWriting_ntracks)
    QV_REFUSED_WRITE (int, ntracks)
    Q_PROPERTY (QQmlListProperty<Staff> staves READ staves CONSTANT)
    Q_PROPERTY (Measure* firstMeasure READ firstMeasure WRITE refuseWriting_firstMeasure)
    QV_REFUSED_WRITE (Measure*, firstMeasure)
    Q_PROPERTY (Measure* lastMeasure READ lastMeasure WRITE refuseWriting_lastMeasure)
    QV_REFUSED_WRITE (Measure*, lastMeasure)
    Q_PROPERTY (Selection* selection READ selection WRITE refuseWriting_selection)
    QV_REFUSED_WRITE (Selection*, selection)

public:
    /** Reads the score's JSON form; answers an empty text or the reason. */
    QString load (const QJsonObject& json);
    QJsonObject toJson() const;

    QString title() const { return titleText; }
    QString scoreName() const { return name; }
    int nstaves() const { return static_cast<int> (staffList.size()); }
    int ntracks() const { return nstaves() * 4; }
    QQmlListProperty<Staff> staves();
    Measure* firstMeasure() const { return measures.isEmpty() ? nullptr : measures.first(); }
    Measure* lastMeasure() const { return measures.isEmpty() ? nullptr : measures.last(); }
    Selection* selection() { return selected; }

    Q_INVOKABLE Cursor* newCursor (QJSValue extra = QJSValue());
    Q_INVOKABLE void startCmd (QJSValue extra = QJSValue());
    Q_INVOKABLE void endCmd (QJSValue extra = QJSValue());

    int endTick() const;
    int getDivision() const { return division; }
    Staff* staffAt (int index) const { return index >= 0 && index < staffList.size() ? staffList.at (index) : nullptr; }
    Segment* segmentAt (int tick);
    QJSEngine* engine = nullptr;
    const StrictMembers* strict = nullptr;

    /** The object, made to refuse members it lacks once it reaches the text. */
    template <typename T>
    T* exposed (T* object) const
    {
        if (strict != nullptr)
            strict->expose (object);
        return object;
    }

    /** Throws a JavaScript error into the running plug-in, recorded with
        the place in the text. */
    void refuse (const QString& message);
    /** Whether a call from the text fits its method (textcalls::fits). */
    bool fits (const char* method, std::initializer_list<textcalls::Param> params, std::initializer_list<QJSValue> given, const QJSValue& extra) const;
    /** Every change passes here: false (and an error thrown) outside a step. */
    bool change();

    /** The chords of one track in walking order: by tick, grace chords first. */
    QList<Chord*> chordsOf (int staff, int voice) const;
    void removeChord (Chord* chord);
    void dropBrokenTies();
    bool tieSelected();
    bool deleteSelectedRange();

    /** The steps closed so far: the number of changes in each. */
    QList<int> steps;
    bool stepOpen = false;
    int changesInStep = 0;

    QList<Chord*> chords;

    // Pictures placed in the score.
    void placeImage (QObject* element, int staff, int voice, int tick, const char* where);
    QList<Image*> images;

private:
    QString titleText, name;
    int division = 480;
    QList<Staff*> staffList;
    QList<Measure*> measures;
    Selection* selected = new Selection (*this);
    QHash<int, Segment*> segments;
};
