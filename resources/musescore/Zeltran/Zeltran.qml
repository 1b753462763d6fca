import QtQuick 2.0
import MuseScore 3.0

// Opens Zeltran in Quorvia Tools for the current score. The kit is started
// with the tool's code, MuseScore as the host and this plug-in's "temp"
// folder for the files the two exchange.
MuseScore {
    version: "1.0"
    title: "Zeltran"
    description: "Opens Zeltran in Quorvia Tools."
    menuPath: "Plugins.Quorvia.Zeltran"
    categoryCode: "composing-arranging-tools"
    requiresScore: false
    property string appPath: "[NUV_APP_PATH]"

    QProcess {
        id: kit
    }

    function localPath(url) {
        var path = url.toString();
        if (path.indexOf("file://") === 0)
            path = decodeURIComponent(path.substring(7));
        return path;
    }

    // The command is split as Qt splits it: double quotes group words, and
    // three double quotes stand for one inside them.
    function quoted(text) {
        return "\"" + text.replace(/"/g, "\"\"\"") + "\"";
    }

    onRun: {
        var commDir = localPath(Qt.resolvedUrl("temp"));
        kit.start(quoted(appPath) + " --open-product ZLT --host musescore --comm-dir " + quoted(commDir));
        quit();
    }
}
