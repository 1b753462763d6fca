#pragma once

#include "TextCalls.h"

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/** The FileIO type of the plug-ins: one file, named by a local path in
    source. Every call that reads, writes or removes is recorded. */
class FileIo : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT (FileIO)
    Q_PROPERTY (QString source MEMBER source)

public:
    using QObject::QObject;

    // Each takes one argument more than it has (textcalls::fits).
    Q_INVOKABLE QString read (QJSValue extra = QJSValue());
    Q_INVOKABLE bool write (QJSValue text = QJSValue(), QJSValue extra = QJSValue());
    Q_INVOKABLE bool exists (QJSValue extra = QJSValue());
    Q_INVOKABLE bool remove (QJSValue extra = QJSValue());
    Q_INVOKABLE double modifiedTime (QJSValue extra = QJSValue());
    Q_INVOKABLE QString tempPath (QJSValue extra = QJSValue());

private:
    /** The call fits and the source is an absolute local path. */
    bool checkCall (const char* member, const QJSValue& extra);
    bool checkSource (const char* member);
    void record (const char* what);

    QString source;
};
