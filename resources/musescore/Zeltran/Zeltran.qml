import QtQuick 2.0
import MuseScore 3.0
import FileIO 3.0

// Summons Zeltran in Quorvia Tools, then serves its commands for as long as
// MuseScore runs: Zeltran writes a command into this plug-in's "temp"
// folder, and the plug-in answers it there, fetching the selection as a
// snapshot or pasting a clip into it. Of several running copies, the one
// that holds the lock file serves the mailbox.
MuseScore {
    id: zeltran
    title: "Zeltran"
    description: "Launches Zeltran and copies or pastes the selection"
    version: "0.1"
    categoryCode: "composing-arranging-tools"
    thumbnailName: "thumbnail.png"
    requiresScore: false

    property string zltExe: "[NUV_APP_PATH]"
    property string commandPath: ""
    property string replyPath: ""
    property string lastCommandId: ""
    property double lastMtime: -1
    property string statusText: "Waiting for Zeltran…"
    property string instanceId: Math.floor(Math.random() * 2176782336).toString(36) + Date.now().toString(36)
    property bool isLeader: false
    property bool launchPending: false

    FileIO { id: commandFile }
    FileIO { id: otherFile }
    QProcess {
        id: kitProcess
        onStarted: zeltran.kitLaunched(true)
        onErrorOccurred: function(error) { zeltran.kitLaunched(false); }
    }
    QProcess { id: helperProcess }

    // How long the kit may take to start before the launch counts as failed.
    Timer {
        id: launchTimer
        interval: 5000
        repeat: false
        onTriggered: zeltran.kitLaunched(false)
    }

    Timer {
        id: pollTimer
        interval: 400
        repeat: true
        onTriggered: zeltran.poll()
    }

    Timer {
        id: claimTimer
        interval: 1200
        repeat: false
        onTriggered: zeltran.claimExpired()
    }

    // ---- paths

    function commDir() {
        var path = String(Qt.resolvedUrl("temp"));
        if (path.indexOf("file://") === 0)
            path = path.substring(7);
        path = decodeURIComponent(path);
        if (/^\/[A-Za-z]:/.test(path))
            path = path.substring(1);
        return path;
    }

    function setPaths() {
        var dir = commDir();
        commandPath = dir + "/zlt-to-musescore.json";
        replyPath = dir + "/musescore-to-zlt.json";
    }

    function lockPath() {
        return commDir() + "/plugin-lock.json";
    }

    // ---- leader election

    function readLock() {
        otherFile.source = lockPath();
        if (!otherFile.exists())
            return null;
        var text = otherFile.read();
        if (!text)
            return null;
        try {
            var lock = JSON.parse(text);
            if (!lock || lock.v !== 1)
                return null;
            return lock;
        } catch (e) {
            return null;
        }
    }

    function isFresh(lock) {
        return lock !== null && !!lock.leader && !!lock.hb && Date.now() - lock.hb < 2500;
    }

    function writeLock(lock) {
        otherFile.source = lockPath();
        return otherFile.write(JSON.stringify(lock));
    }

    // A leader held up past the heartbeat's age (a busy machine) may find
    // that another copy has taken the lock meanwhile: that copy serves the
    // mailbox now, and this one stands down rather than carry out every
    // command a second time. Answers whether this copy still leads.
    function defendLock() {
        if (!isLeader)
            return false;
        var lock = readLock();
        if (isFresh(lock) && lock.leader !== instanceId) {
            isLeader = false;
            pollTimer.stop();
            return false;
        }
        writeLock({ "v": 1, "leader": instanceId, "hb": Date.now() });
        return true;
    }

    // The baseline is taken before the lock names this copy: the kit writes
    // a command once it sees a leader, and a command written after the lock
    // but before the baseline would be taken for an old one and never served.
    function becomeLeader() {
        isLeader = true;
        takeBaseline();
        if (!defendLock())
            return;
        poll();
        pollTimer.start();
    }

    function claimExpired() {
        var lock = readLock();
        if (isFresh(lock) && lock.leader !== instanceId)
            return;
        becomeLeader();
    }

    // ---- the mailbox

    // A command already lying there when this copy starts serving is an old
    // one: it is taken as the baseline, never carried out.
    function takeBaseline() {
        setPaths();
        commandFile.source = commandPath;
        if (!commandFile.exists()) {
            lastMtime = -1;
            return;
        }
        lastMtime = commandFile.modifiedTime();
        var old = readCommand();
        if (old && old.id !== undefined && old.id !== null)
            lastCommandId = String(old.id);
    }

    function poll() {
        setPaths();
        if (!defendLock())
            return;
        commandFile.source = commandPath;
        if (!commandFile.exists())
            return;
        var mtime = commandFile.modifiedTime();
        // The file's time has whole seconds only, so a second command written
        // within the second of the first would look unchanged: the file is
        // read at every poll, and the id tells a new command from the last.
        var command = readCommand();
        if (command === null)
            return; // half-written: the next poll reads it again
        lastMtime = mtime;
        handleCommand(command);
    }

    function readCommand() {
        var text = commandFile.read();
        if (!text)
            return null;
        try {
            return JSON.parse(text);
        } catch (e) {
            return null;
        }
    }

    function failure(id, error) {
        return { "v": 1, "id": id, "ok": false, "error": error };
    }

    function handleCommand(command) {
        if (!command || command.v !== 1 || command.id === undefined || command.id === null
                || String(command.id) === lastCommandId)
            return;
        if (!defendLock())
            return;
        var id = String(command.id);
        var reply;
        if (command.cmd === "fetchSelection") {
            lastCommandId = id;
            statusText = "Fetching…";
            try {
                reply = encodeSelection(id, command.fullScore === true);
            } catch (e) {
                reply = failure(id, String(e.message || e));
            }
        } else if (command.cmd === "pasteSelection") {
            lastCommandId = id;
            statusText = "Pasting…";
            try {
                reply = pasteSelection(id, command);
            } catch (e) {
                reply = failure(id, String(e.message || e));
            }
        } else {
            lastCommandId = id;
            return;
        }

        otherFile.source = replyPath;
        if (!otherFile.write(JSON.stringify(reply))) {
            statusText = "Could not write the reply.";
            return;
        }
        if (!reply.ok)
            statusText = reply.error ? reply.error : (command.cmd === "fetchSelection" ? "Fetch failed." : "Paste failed.");
        else if (reply.snapshot)
            statusText = "Sent " + countNotes(reply.snapshot) + " notes";
        else
            statusText = "Pasted " + reply.notesWritten + " notes";
    }

    function countNotes(snapshot) {
        var count = 0;
        for (var i = 0; i < snapshot.staffList.length; ++i)
            count += snapshot.staffList[i].noteList.length;
        return count;
    }

    // ---- the score

    // Ticks per quarter note: a quarter note's own length where the score
    // gives one, else the score's division.
    function scoreDivision() {
        var quarter = fraction(1, 4);
        if (quarter && quarter.ticks > 0)
            return quarter.ticks;
        return division > 0 ? division : 480;
    }

    function endOfScore(score) {
        var last = score.lastMeasure;
        if (!last)
            return 0;
        return last.tick + (last.ticks > 0 ? last.ticks : last.timesigActual.ticks);
    }

    // A bar's length, or the distance to the next bar when it gives none.
    function barLength(measure) {
        if (measure.ticks > 0)
            return measure.ticks;
        if (measure.nextMeasure)
            return Math.max(0, measure.nextMeasure.tick - measure.tick);
        return 0;
    }

    function meterText(measure) {
        var sig = measure.timesigNominal;
        if (!sig || !(sig.numerator > 0 && sig.denominator > 0))
            sig = measure.timesigActual;
        if (sig && sig.numerator > 0 && sig.denominator > 0)
            return sig.numerator + "/" + sig.denominator;
        return "4/4";
    }

    function plainText(text) {
        return String(text || "").replace(/<[^>]*>/g, "").replace(/&nbsp;/g, " ").replace(/&lt;/g, "<")
            .replace(/&gt;/g, ">").replace(/&amp;/g, "&").replace(/\s+/g, " ").trim();
    }

    function staffName(score, staffIdx) {
        var part = score.staves[staffIdx].part;
        var name = plainText(part ? part.longName : "");
        if (!name)
            name = plainText(part ? part.partName : "");
        return name ? name : "Staff " + (staffIdx + 1);
    }

    function encodeSelection(id, fullScore) {
        var score = curScore;
        if (!score)
            return failure(id, "No score.");
        var start = 0;
        var end = endOfScore(score);
        var startStaff = 0;
        var endStaff = score.nstaves;
        if (!fullScore) {
            var sel = score.selection;
            if (!sel || !sel.isRange || !sel.startSegment)
                return failure(id, "Select a range of bars first.");
            start = sel.startSegment.tick;
            if (sel.endSegment)
                end = sel.endSegment.tick;
            startStaff = sel.startStaff;
            endStaff = sel.endStaff;
        }
        if (endStaff <= startStaff)
            return failure(id, "Select a range of bars first.");

        var bars = [];
        var wideStart = -1;
        var wideEnd = -1;
        var number = 1;
        for (var m = score.firstMeasure; m; m = m.nextMeasure, ++number) {
            var length = barLength(m);
            if (length > 0 && m.tick < end && m.tick + length > start) {
                bars.push({ "barNumber": number, "tick": m.tick, "meter": meterText(m), "lengthTicks": length });
                if (wideStart < 0)
                    wideStart = m.tick;
                wideEnd = m.tick + length;
            }
        }
        if (bars.length === 0)
            return failure(id, fullScore ? "Score is empty." : "Select a range of bars first.");

        var staffList = [];
        for (var staff = startStaff; staff < endStaff; ++staff) {
            var noteList = [];
            for (var voice = 0; voice < 4; ++voice) {
                var cursor = score.newCursor();
                cursor.staffIdx = staff;
                cursor.voice = voice;
                cursor.rewindToTick(wideStart);
                for (var steps = 0; steps < 1000000 && cursor.segment && cursor.tick < wideEnd; ++steps) {
                    var chord = cursor.element;
                    if (chord && chord.notes && chord.noteType === 0) {
                        var tick = chord.tick === 0 && cursor.tick !== 0 ? cursor.tick : chord.tick;
                        var ticks = chord.actualDuration && chord.actualDuration.ticks > 0
                            ? chord.actualDuration.ticks : (chord.duration ? chord.duration.ticks : 0);
                        if (tick >= wideStart && tick < wideEnd && ticks > 0) {
                            for (var n = 0; n < chord.notes.length; ++n) {
                                var note = chord.notes[n];
                                if (note.pitch === undefined || note.pitch === null)
                                    continue;
                                noteList.push({ "tick": tick, "durationTicks": ticks, "pitch": note.pitch,
                                                "voice": voice, "tied": !!note.tieForward });
                            }
                        }
                    }
                    if (!cursor.next())
                        break;
                }
            }
            staffList.push({ "staffIdx": staff, "name": staffName(score, staff), "noteList": noteList });
        }

        return { "v": 1, "id": id, "ok": true, "snapshot": {
            "title": score.title ? score.title : score.scoreName,
            "fileName": score.scoreName,
            "division": scoreDivision(),
            "barList": bars,
            "staffList": staffList } };
    }

    function pasteSelection(id, command) {
        var score = curScore;
        if (!score)
            return failure(id, "No score.");
        var sel = score.selection;
        if (!sel || !sel.isRange || !sel.startSegment)
            return failure(id, "Select a range of bars first.");

        var scoreDiv = scoreDivision();
        var commandDiv = command.division > 0 ? command.division : scoreDiv;
        function scaled(t) {
            t = Number(t) || 0;
            if (commandDiv <= 0 || scoreDiv <= 0 || commandDiv === scoreDiv)
                return t;
            return Math.round(t * scoreDiv / commandDiv);
        }

        var staves = command.staffList instanceof Array ? command.staffList : [];
        var anchor = sel.startSegment.tick;
        var topStaff = sel.startStaff;
        var widest = 0;
        for (var i = 0; i < staves.length; ++i)
            widest = Math.max(widest, Number(staves[i].relativeStaffIndex) || 0);
        var lastStaff = Math.min(topStaff + widest, score.nstaves - 1);
        if (lastStaff < topStaff)
            return failure(id, "Select a range of bars first.");
        var scoreEnd = endOfScore(score);
        var end = Math.max(anchor + 1, Math.min(anchor + Math.max(0, scaled(command.totalTicks)), scoreEnd));

        var written = 0;
        score.startCmd();
        try {
            sel.selectRange(anchor, end, topStaff, lastStaff + 1);
            cmd("delete");
            for (var s = 0; s < staves.length; ++s) {
                var dest = topStaff + (Number(staves[s].relativeStaffIndex) || 0);
                if (dest < 0 || dest >= score.nstaves)
                    continue;
                written += writeStaff(score, dest, anchor, staves[s].noteList instanceof Array ? staves[s].noteList : [], scaled);
            }
        } finally {
            score.endCmd();
        }
        return { "v": 1, "id": id, "ok": true, "notesWritten": written };
    }

    function writeStaff(score, staff, anchor, notes, scaled) {
        var written = 0;
        for (var voice = 0; voice < 4; ++voice) {
            var chords = [];
            var byKey = {};
            for (var i = 0; i < notes.length; ++i) {
                var note = notes[i];
                var v = Math.min(3, Math.max(0, Number(note.voice) || 0));
                var pitch = note.pitch;
                if (v !== voice || typeof pitch !== "number" || pitch < 0 || pitch > 127)
                    continue;
                var tick = scaled(note.tick);
                var length = scaled(note.durationTicks);
                if (length <= 0)
                    continue;
                var key = tick + "/" + length;
                if (!byKey[key]) {
                    byKey[key] = { "tick": tick, "length": length, "pitches": [] };
                    chords.push(byKey[key]);
                }
                byKey[key].pitches.push(pitch);
            }
            chords.sort(function (a, b) { return a.tick !== b.tick ? a.tick - b.tick : a.length - b.length; });
            for (var c = 0; c < chords.length; ++c)
                written += writeChord(score, staff, voice, anchor + chords[c].tick, chords[c].length, chords[c].pitches);
        }
        return written;
    }

    // Splits the chord at bar lines and ties each piece to the next; what
    // lies past the end of the score is not written.
    function writeChord(score, staff, voice, tick, length, pitches) {
        var written = 0;
        var remaining = length;
        var at = tick;
        var previous = [];
        var whole = 4 * scoreDivision();
        for (var m = score.firstMeasure; m && remaining > 0; m = m.nextMeasure) {
            var barTicks = m.ticks > 0 ? m.ticks : (m.nextMeasure ? m.nextMeasure.tick - m.tick : m.timesigActual.ticks);
            var barEnd = m.tick + barTicks;
            if (barEnd <= at)
                continue;
            at = Math.max(at, m.tick);
            var piece = Math.min(remaining, barEnd - at);
            if (piece <= 0)
                continue;

            var cursor = score.newCursor();
            cursor.track = staff * 4 + voice;
            cursor.rewindToTick(at);
            cursor.setDuration(piece, whole);
            var added = [];
            for (var p = 0; p < pitches.length; ++p) {
                cursor.addNote(pitches[p], p > 0);
                added.push(findNote(cursor.element, pitches[p]));
            }
            written += pitches.length;
            for (var t = 0; t < Math.min(previous.length, added.length); ++t) {
                if (previous[t] && added[t])
                    tieToNext(score, previous[t]);
            }
            previous = added;
            remaining -= piece;
            at = barEnd;
        }
        return written;
    }

    // Ties the note to the next of its pitch, the note the next piece just
    // added: with a new tie element where MuseScore makes one, else by the
    // "tie" command on the note selected alone.
    function tieToNext(score, from) {
        var tie = newElement(Element.TIE);
        if (tie) {
            from.add(tie);
            return;
        }
        score.selection.select(from, false);
        cmd("tie");
    }

    function findNote(chord, pitch) {
        if (!chord || !chord.notes || chord.notes.length === 0)
            return null;
        for (var i = 0; i < chord.notes.length; ++i) {
            if (chord.notes[i].pitch === pitch)
                return chord.notes[i];
        }
        return chord.notes[chord.notes.length - 1];
    }

    // ---- launching the kit

    // Qt splits a command as a shell would not: double quotes group words,
    // and three double quotes stand for one inside them.
    function quoted(text) {
        return "\"" + String(text).replace(/"/g, "\"\"\"") + "\"";
    }

    function launchZlt() {
        var dir = commDir();
        var marker = zltExe.indexOf("/Contents/MacOS/");
        var args = " --open-product ZLT --host musescore --comm-dir " + quoted(dir);
        if (marker >= 0) {
            var bundle = zltExe.substring(0, marker);
            var request = JSON.stringify({ "v": 1, "product": "ZLT", "host": "musescore", "commDir": dir });
            var written = writeOpenRequest(dir, request);
            helperProcess.start("/usr/bin/open -n -a " + quoted(bundle) + " --args" + args);
            if (helperProcess.waitForFinished(8000)) {
                statusText = written ? "Launched Zeltran. Waiting for copy or paste…"
                                     : "Launched Zeltran, but could not write the OS temp request.";
                return;
            }
        } else {
            // No bundle: the request goes as arguments, never through a file
            // in the shared temporary folder. The process reports whether it
            // started; a program that never does counts as failed after 5 s.
            launchPending = true;
            launchTimer.restart();
            kitProcess.start(quoted(zltExe) + args);
            return;
        }
        statusText = "Could not launch Zeltran.";
    }

    // The first word from the kit's process after a launch decides the status.
    function kitLaunched(ok) {
        if (!launchPending)
            return;
        launchPending = false;
        launchTimer.stop();
        statusText = ok ? "Launched Zeltran. Waiting for copy or paste…" : "Could not launch Zeltran.";
    }

    // The bundle's request: written beside the mailbox, then copied to the
    // system's (per-user) temporary folder, or written there directly.
    function writeOpenRequest(dir, request) {
        var temp = otherFile.tempPath();
        if (temp.indexOf("/private/var/") === 0)
            temp = temp.substring(8);
        temp = temp.replace(/\/$/, "");
        var target = temp + "/quorvia-open-request.json";
        otherFile.source = dir + "/quorvia-open-request.json";
        if (!otherFile.write(request))
            return false;
        helperProcess.start("/bin/cp " + quoted(otherFile.source) + " " + quoted(target));
        if (helperProcess.waitForFinished(3000))
            return true;
        otherFile.source = target;
        return otherFile.write(request);
    }

    onRun: {
        // The installer made the communication folder: nothing is run to make it.
        setPaths();
        launchZlt();
        if (pollTimer.running)
            return;
        var lock = readLock();
        if (isFresh(lock)) {
            lock.challenge = instanceId;
            writeLock(lock);
            claimTimer.start();
        } else {
            becomeLeader();
        }
    }
}
