import QtQuick 2.0
import MuseScore 3.0

MuseScore {
    version: "1.0"
    title: "Quellan"
    description: "Opens Quellan in Quorvia Tools."
    menuPath: "Plugins.Quorvia.Quellan"
    property string appPath: "[NUV_APP_PATH]"
    onRun: {
        quit()
    }
}
