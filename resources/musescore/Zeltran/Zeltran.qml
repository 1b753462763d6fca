import QtQuick 2.0
import MuseScore 3.0

MuseScore {
    version: "1.0"
    title: "Zeltran"
    description: "Opens Zeltran in Quorvia Tools."
    menuPath: "Plugins.Quorvia.Zeltran"
    property string appPath: "[NUV_APP_PATH]"
    onRun: {
        quit()
    }
}
