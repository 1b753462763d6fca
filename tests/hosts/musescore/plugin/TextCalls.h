#pragma once

#include <QFile>
#include <QJSEngine>
#include <QJSValue>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <initializer_list>

/** How the stand-in's objects meet a call from a plug-in text. MuseScore
    answers a method called with too few arguments with a JavaScript error,
    drops the ones past the last, and turns a text where a number is needed
    into 0; here each method takes its arguments as the text passes them,
    one more than it has (so that one too many is seen), and holds them to
    its signature. A call that does not fit, and every other refusal of the
    stand-in, is recorded in the run's record with the file and line of the
    text that made it before it is thrown into the text, so the run fails
    whether or not the text catches it. Both modules include this; they share
    no object, and reach the record through the engine, by name. */
namespace textcalls
{
/** What an argument must be. An element may be null: the method itself
    says what it takes. */
enum class Kind
{
    number,
    text,
    boolean,
    element
};

/** One argument of a method as the stand-in documents it. */
struct Param
{
    Kind kind;
    const char* name;
    bool optional = false;
};

inline Param number (const char* name, bool optional = false) { return { Kind::number, name, optional }; }
inline Param text (const char* name, bool optional = false) { return { Kind::text, name, optional }; }
inline Param boolean (const char* name, bool optional = false) { return { Kind::boolean, name, optional }; }
inline Param element (const char* name, bool optional = false) { return { Kind::element, name, optional }; }

/** "file:///PATH:LINE: " of the innermost frame of the text under way, or
    empty outside one. */
inline QString place (QJSEngine* engine)
{
    if (engine == nullptr)
        return {};
    // A function of no file of its own: its frames are the text's.
    auto stack = engine->evaluate ("(function () { return String(new Error().stack); })").call();
    for (const auto& frame : stack.toString().split ('\n'))
    {
        const auto at = frame.mid (frame.indexOf ('@') + 1);
        if (at.startsWith ("file:") && ! at.contains ("qv-strict-members"))
            return at + ": ";
    }
    return {};
}

/** Records the refusal in the run's record, at the text's place, and
    throws it into the text. */
inline void refuse (QJSEngine* engine, const QString& message)
{
    if (engine == nullptr)
        return;
    if (auto* record = engine->property ("qvRunRecord").value<QObject*>())
        QMetaObject::invokeMethod (record, "refused", Q_ARG (QString, place (engine) + message), Q_ARG (QString, message));
    engine->throwError (message);
}

inline const char* kindWord (Kind kind)
{
    switch (kind)
    {
        case Kind::number: return "a number";
        case Kind::text: return "a text";
        case Kind::boolean: return "true or false";
        case Kind::element: return "an element";
    }
    return "";
}

inline QString describe (const QJSValue& v)
{
    if (v.isUndefined())
        return "undefined";
    if (v.isNull())
        return "null";
    if (v.isNumber())
        return "the number " + v.toString();
    if (v.isString())
        return "the text \"" + v.toString() + "\"";
    if (v.isBool())
        return v.toBool() ? "true" : "false";
    return "an object";
}

inline bool hasKind (const QJSValue& v, Kind kind)
{
    switch (kind)
    {
        case Kind::number: return v.isNumber();
        case Kind::text: return v.isString();
        case Kind::boolean: return v.isBool();
        case Kind::element: return v.isQObject() || v.isNull();
    }
    return false;
}

/** The number of arguments the text under way writes in its call of the
    method (its name after the last dot), read from the source line it
    stands on; 0 where that line does not hold exactly one such call. */
inline int writtenArgumentCount (QJSEngine* engine, const char* method)
{
    const auto at = place (engine);
    const auto colon = at.lastIndexOf (':', at.size() - 3);
    if (! at.startsWith ("file://") || colon < 0)
        return 0;
    QFile file (QUrl (at.left (colon)).toLocalFile());
    if (! file.open (QIODevice::ReadOnly))
        return 0;
    const auto lines = QString::fromUtf8 (file.readAll()).split ('\n');
    const auto lineNumber = at.mid (colon + 1).chopped (2).toInt();
    if (lineNumber < 1 || lineNumber > lines.size())
        return 0;
    const auto& line = lines[lineNumber - 1];
    const auto name = QString (method).section ('.', -1) + "(";
    const auto first = line.indexOf (name);
    if (first < 0 || line.indexOf (name, first + 1) >= 0 || (first > 0 && (line[first - 1].isLetterOrNumber() || line[first - 1] == '_')))
        return 0;
    int depth = 0, commas = 0;
    bool any = false;
    QChar quote;
    for (auto i = first + name.size(); i < line.size(); ++i)
    {
        const auto c = line[i];
        if (! quote.isNull())
        {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == ')' && depth == 0)
            return any ? commas + 1 : 0;
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == ']' || c == '}')
            --depth;
        else if (c == ',' && depth == 0)
            ++commas;
        if (! c.isSpace())
            any = true;
    }
    return 0;
}

/** Whether the call fits the method's signature: every argument it needs
    given, each of its kind, none past the last (`extra`, the one more the
    method takes, is undefined). A call that does not fit is refused, naming
    the method, what it takes and what was given; an argument left out is
    not given, and one the text writes is, undefined or not. */
inline bool fits (QJSEngine* engine, const char* method, std::initializer_list<Param> params, std::initializer_list<QJSValue> given,
                  const QJSValue& extra = QJSValue())
{
    QStringList names;
    int needed = 0;
    for (const auto& p : params)
    {
        names.append (p.optional ? QString ("[%1]").arg (p.name) : QString (p.name));
        if (! p.optional)
            ++needed;
    }
    const auto most = static_cast<int> (params.size());
    const auto signature = QString ("%1(%2)").arg (method, names.join (", "));
    const auto takes = needed == most ? QString ("%1 argument%2").arg (most).arg (most == 1 ? "" : "s")
                                      : QString ("%1 to %2 arguments").arg (needed).arg (most);

    // The arguments given: up to the last that is not undefined.
    int count = 0;
    int index = 0;
    for (const auto& v : given)
    {
        ++index;
        if (! v.isUndefined())
            count = index;
    }
    if (! extra.isUndefined())
        count = most + 1;
    // Qt hands a method no argument past the last one that has a value: a
    // call's undefined ones there (newElement(Element.TIES), of a member
    // MuseScore lacks) are counted from the text as it writes the call.
    const auto written = std::max (count, writtenArgumentCount (engine, method));
    if (written > most)
    {
        refuse (engine, QString ("%1 takes %2, given more than %3").arg (signature, takes).arg (most));
        return false;
    }
    if (written < needed)
    {
        refuse (engine, QString ("%1 takes %2, given %3").arg (signature, takes).arg (written));
        return false;
    }
    auto value = given.begin();
    int position = 0;
    for (const auto& p : params)
    {
        const auto& v = *value++;
        if (position++ >= written)
            continue;
        if (! hasKind (v, p.kind))
        {
            refuse (engine, QString ("%1: %2 must be %3, given %4").arg (signature, p.name, kindWord (p.kind), describe (v)));
            return false;
        }
    }
    return true;
}
/** Refuses a text's write to a property MuseScore keeps read-only, as a
    refusal of the stand-in: recorded with its place, so that the run fails
    whether or not the text catches it (Qt's own "Cannot assign to
    read-only property" reaches the record only when nothing catches it). */
inline void refuseWrite (QObject* object, const char* property)
{
    refuse (qjsEngine (object), QString ("%1.%2 is read-only: MuseScore refuses to set it").arg (object->metaObject()->className(), property));
}
} // namespace textcalls

/** The setter of a property MuseScore keeps read-only, named in its
    Q_PROPERTY as WRITE refuseWriting_NAME: every write is refused. */
#define QV_REFUSED_WRITE(Type, name) \
    void refuseWriting_##name (Type) { textcalls::refuseWrite (this, #name); }
