#pragma once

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

    Q_INVOKABLE QString read();
    Q_INVOKABLE bool write (const QString& text);
    Q_INVOKABLE bool exists();
    Q_INVOKABLE bool remove();
    Q_INVOKABLE double modifiedTime();
    Q_INVOKABLE QString tempPath();

private:
    bool checkSource (const char* member);
    void record (const char* what);

    QString source;
};
