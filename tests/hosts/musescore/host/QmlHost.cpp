// The runtime qmlrun runs a plug-in text in: a QML engine with the stand-in's
// modules on its import path, as Qt's qml runtime would give it, that loads
// the text under its own file name with one change made on the way: each
// catch clause of the text's JavaScript first shows what it caught to the
// stand-in (CaughtFaults in the MuseScore module), so that a fault of the
// engine the text catches (a ReferenceError, a TypeError) is still an error
// of the run with its file and line. The change adds to the line of the
// catch only, so every line of the text keeps its number.
//
//   qv-qml-host -I IMPORTS PLUGIN.qml -- RUNNER-ARGUMENTS...
//
// A text that cannot be loaded prints the engine's errors, each naming file
// and line, and ends with status 1; one whose root is not MuseScore ends with
// status 3; both write no record.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

#include <cstdio>

namespace
{
bool isWordChar (QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; }

/** Whether a "/" after this character (the last one that is not blank)
    opens a regular expression rather than dividing. */
bool regexMayFollow (QChar last)
{
    return last.isNull() || QString ("(,=:[!&|?{};+-*%<>~^").contains (last);
}

/** The text with " if (typeof __qvStandIn === "object") __qvStandIn.caught(e);"
    after the opening brace of each catch clause of its JavaScript, outside
    strings, comments and regular expressions; a catch without a binding
    gets one. */
QString withCaughtFaultsShown (const QString& text)
{
    QString out;
    out.reserve (text.size() + 256);
    const auto n = text.size();
    QChar last; // the last character of code that is not blank
    for (qsizetype i = 0; i < n;)
    {
        const auto c = text[i];
        const auto next = i + 1 < n ? text[i + 1] : QChar();
        // Comments.
        if (c == '/' && next == '/')
        {
            const auto end = text.indexOf ('\n', i);
            const auto stop = end < 0 ? n : end;
            out += text.mid (i, stop - i);
            i = stop;
            continue;
        }
        if (c == '/' && next == '*')
        {
            const auto end = text.indexOf ("*/", i + 2);
            const auto stop = end < 0 ? n : end + 2;
            out += text.mid (i, stop - i);
            i = stop;
            continue;
        }
        // Strings, template literals and regular expressions, to their
        // unescaped end (a string or a regular expression ends at the line's
        // end at the latest).
        if (c == '"' || c == '\'' || c == '`' || (c == '/' && regexMayFollow (last)))
        {
            auto j = i + 1;
            bool inClass = false;
            for (; j < n; ++j)
            {
                const auto d = text[j];
                if (d == '\\')
                {
                    ++j;
                    continue;
                }
                if (d == '\n' && c != '`')
                    break;
                if (c == '/' && d == '[')
                    inClass = true;
                else if (c == '/' && d == ']')
                    inClass = false;
                else if (d == c && ! inClass)
                {
                    ++j;
                    break;
                }
            }
            out += text.mid (i, j - i);
            last = c;
            i = j;
            continue;
        }
        // A catch clause: "catch", its binding in brackets or none, "{".
        if (c == 'c' && text.mid (i, 5) == "catch" && (i == 0 || ! isWordChar (text[i - 1])) && (i + 5 >= n || ! isWordChar (text[i + 5])))
        {
            auto j = i + 5;
            const auto skipBlanks = [&] { while (j < n && text[j].isSpace()) ++j; };
            skipBlanks();
            QString binding;
            if (j < n && text[j] == '(')
            {
                ++j;
                skipBlanks();
                const auto from = j;
                while (j < n && isWordChar (text[j]))
                    ++j;
                binding = text.mid (from, j - from);
                skipBlanks();
                if (binding.isEmpty() || j >= n || text[j] != ')')
                    binding.clear();
                else
                {
                    ++j;
                    skipBlanks();
                }
            }
            if (j < n && text[j] == '{')
            {
                const bool bound = ! binding.isEmpty();
                if (! bound && text.mid (i + 5, j - i - 5).trimmed().isEmpty())
                    binding = "__qvFault";
                if (! binding.isEmpty())
                {
                    out += bound ? text.mid (i, j + 1 - i) : "catch (__qvFault) {";
                    out += " if (typeof __qvStandIn === \"object\") __qvStandIn.caught(" + binding + ");";
                    last = '{';
                    i = j + 1;
                    continue;
                }
            }
        }
        out += c;
        if (! c.isSpace())
            last = c;
        ++i;
    }
    return out;
}
} // namespace

int main (int argc, char** argv)
{
    QGuiApplication app (argc, argv);
    const auto args = QCoreApplication::arguments();
    QStringList imports;
    QString plugin;
    for (qsizetype i = 1; i < args.size() && args[i] != "--"; ++i)
    {
        if (args[i] == "-I" && i + 1 < args.size())
            imports.append (args[++i]);
        else
            plugin = args[i];
    }
    if (plugin.isEmpty())
    {
        std::fprintf (stderr, "usage: qv-qml-host -I IMPORTS PLUGIN.qml -- ARGUMENTS...\n");
        return 2;
    }

    QFile file (plugin);
    if (! file.open (QIODevice::ReadOnly))
    {
        std::fprintf (stderr, "qmlrun: cannot read %s\n", qPrintable (plugin));
        return 1;
    }
    const auto text = withCaughtFaultsShown (QString::fromUtf8 (file.readAll()));

    QQmlEngine engine;
    for (const auto& dir : imports)
        engine.addImportPath (dir);
    QObject::connect (&engine, &QQmlEngine::quit, &app, &QCoreApplication::quit);
    QObject::connect (&engine, &QQmlEngine::exit, &app, &QCoreApplication::exit);

    QQmlComponent component (&engine);
    component.setData (text.toUtf8(), QUrl::fromLocalFile (QFileInfo (plugin).absoluteFilePath()));
    auto* root = component.create();
    if (root == nullptr)
    {
        for (const auto& e : component.errors())
            std::fprintf (stderr, "%s\n", qPrintable (e.toString()));
        return 1;
    }
    if (! root->inherits ("PluginRoot"))
    {
        std::fprintf (stderr, "qmlrun: the root of %s is a %s, not MuseScore\n", qPrintable (plugin), root->metaObject()->className());
        return 3;
    }
    return app.exec();
}
