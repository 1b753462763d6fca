#include "FileIo.h"

#include "TextCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>

bool FileIo::checkSource (const char* member)
{
    // A URL or a relative path would name a file the plug-in did not mean on
    // some machine; the stand-in asks for the absolute local path.
    if (QDir::isAbsolutePath (source) && ! source.startsWith ("file:"))
        return true;
    textcalls::refuse (qmlEngine (this), QString ("FileIO.%1: source '%2' is not an absolute local path").arg (member, source));
    return false;
}

bool FileIo::checkCall (const char* member, const QJSValue& extra)
{
    return textcalls::fits (qmlEngine (this), QString ("FileIO.%1").arg (member).toUtf8().constData(), {}, {}, extra) && checkSource (member);
}

void FileIo::record (const char* what)
{
    if (auto* engine = qmlEngine (this))
        if (auto* runRecord = engine->property ("qvRunRecord").value<QObject*>())
            QMetaObject::invokeMethod (runRecord, what, Q_ARG (QString, source));
}

QString FileIo::read (QJSValue extra)
{
    if (! checkCall ("read", extra))
        return {};
    QFile file (source);
    if (! file.open (QIODevice::ReadOnly))
        return {};
    record ("fileRead");
    return QString::fromUtf8 (file.readAll());
}

bool FileIo::write (QJSValue textArg, QJSValue extra)
{
    if (! textcalls::fits (qmlEngine (this), "FileIO.write", { textcalls::text ("text") }, { textArg }, extra) || ! checkSource ("write"))
        return false;
    const auto text = textArg.toString();
    QFile file (source);
    if (! file.open (QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const auto bytes = text.toUtf8();
    const bool ok = file.write (bytes) == bytes.size();
    file.close();
    record ("fileWritten");
    return ok;
}

bool FileIo::exists (QJSValue extra)
{
    return checkCall ("exists", extra) && QFileInfo::exists (source);
}

bool FileIo::remove (QJSValue extra)
{
    if (! checkCall ("remove", extra) || ! QFile::remove (source))
        return false;
    record ("fileRemoved");
    return true;
}

double FileIo::modifiedTime (QJSValue extra)
{
    if (! checkCall ("modifiedTime", extra))
        return 0;
    const QFileInfo info (source);
    // Whole seconds: the coarsest clock a plug-in may meet, so that one that
    // works here does not count on a finer one.
    return info.exists() ? static_cast<double> (info.lastModified().toSecsSinceEpoch()) : 0;
}

QString FileIo::tempPath (QJSValue extra)
{
    if (! textcalls::fits (qmlEngine (this), "FileIO.tempPath", {}, {}, extra))
        return {};
    return QDir::tempPath();
}
