<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>QShortcut</name>
    <message>
        <source>Ctrl</source>
        <translation>Strg</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>Eingabe</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Entf</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
</context>
<context>
    <name>TQuillonForm</name>
    <message>
        <source>Quillon</source>
        <translation>Quillon</translation>
    </message>
    <message>
        <source>ToolBar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Add Video</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Remove Video</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>AVI to WMV</source>
        <translation>AVI nach WMV</translation>
    </message>
    <message>
        <source>WMV to AVI</source>
        <translation>WMV nach AVI</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Konvertieren</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>&amp;Video</source>
        <translation>&amp;Video</translation>
    </message>
    <message>
        <source>&amp;Convert</source>
        <translation>&amp;Konvertieren</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Aspect Ratio</source>
        <translation>&amp;Seitenverhältnis</translation>
    </message>
    <message>
        <source>&amp;Simultaneous Conversions</source>
        <translation>&amp;Gleichzeitige Konvertierungen</translation>
    </message>
    <message>
        <source>Output &amp;Quality</source>
        <translation>Ausgabe&amp;qualität</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Add Video ...</source>
        <translation>Video &amp;hinzufügen …</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Add &amp;Folder ...</source>
        <translation>&amp;Ordner hinzufügen …</translation>
    </message>
    <message>
        <source>&amp;Remove Video</source>
        <translation>Video &amp;entfernen</translation>
    </message>
    <message>
        <source>Remo&amp;ve All Videos</source>
        <translation>Alle Videos ent&amp;fernen</translation>
    </message>
    <message>
        <source>Remove &amp;Converted Videos</source>
        <translation>&amp;Konvertierte Videos entfernen</translation>
    </message>
    <message>
        <source>&amp;Play Output</source>
        <translation>Ausgabe &amp;abspielen</translation>
    </message>
    <message>
        <source>Show &amp;in Folder</source>
        <translation>Im Ordner an&amp;zeigen</translation>
    </message>
    <message>
        <source>&amp;Open Output Folder</source>
        <translation>A&amp;usgabeordner öffnen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Alt+F4</source>
        <translation>Alt+F4</translation>
    </message>
    <message>
        <source>Convert &amp;AVI to WMV</source>
        <translation>&amp;AVI nach WMV konvertieren</translation>
    </message>
    <message>
        <source>Convert &amp;WMV to AVI</source>
        <translation>&amp;WMV nach AVI konvertieren</translation>
    </message>
    <message>
        <source>&amp;No Change</source>
        <translation>&amp;Keine Änderung</translation>
    </message>
    <message>
        <source>&amp;4 : 3</source>
        <translation>&amp;4 : 3</translation>
    </message>
    <message>
        <source>16 : 1&amp;0</source>
        <translation>16 : 1&amp;0</translation>
    </message>
    <message>
        <source>16 : &amp;9</source>
        <translation>16 : &amp;9</translation>
    </message>
    <message>
        <source>Encoder Ou&amp;tput ...</source>
        <translation>Encoder-Aus&amp;gabe …</translation>
    </message>
    <message>
        <source>&amp;Stop Conversion</source>
        <translation>Konvertierung &amp;stoppen</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>&amp;1</source>
        <translation>&amp;1</translation>
    </message>
    <message>
        <source>&amp;2</source>
        <translation>&amp;2</translation>
    </message>
    <message>
        <source>&amp;4</source>
        <translation>&amp;4</translation>
    </message>
    <message>
        <source>One per &amp;core</source>
        <translation>Eine je &amp;Prozessorkern</translation>
    </message>
    <message>
        <source>&amp;Keep Going After Failures</source>
        <translation>Bei Fehlern &amp;weitermachen</translation>
    </message>
    <message>
        <source>Keep Source &amp;Dates</source>
        <translation>&amp;Datum der Quelldateien beibehalten</translation>
    </message>
    <message>
        <source>&amp;Highest</source>
        <translation>&amp;Höchste</translation>
    </message>
    <message>
        <source>&amp;Balanced</source>
        <translation>&amp;Ausgewogen</translation>
    </message>
    <message>
        <source>&amp;Smallest</source>
        <translation>&amp;Kleinste Dateien</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Über Quillon</translation>
    </message>
    <message>
        <source>Ctrl+Return</source>
        <translation>Ctrl+Return</translation>
    </message>
    <message>
        <source>&amp;Convert</source>
        <comment>the command that starts a run</comment>
        <translation>Konvertierung s&amp;tarten</translation>
    </message>
    <message>
        <source>If the Output &amp;Exists</source>
        <translation>Wenn die Ausgabe &amp;existiert</translation>
    </message>
    <message>
        <source>&amp;Number the New One</source>
        <translation>Neue Datei &amp;nummerieren</translation>
    </message>
    <message>
        <source>&amp;Skip the Video</source>
        <translation>Video ü&amp;berspringen</translation>
    </message>
    <message>
        <source>&amp;Remember the List</source>
        <translation>&amp;Liste merken</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>The videos to convert: file name, size and output of each, with how its conversion went</source>
        <translation>Die zu konvertierenden Videos: Dateiname, Größe und Ausgabe jedes Videos, mit dem Verlauf seiner Konvertierung</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Progress of the video converting</source>
        <translation>Fortschritt des Videos, das gerade konvertiert wird</translation>
    </message>
    <message>
        <source>Batch</source>
        <translation>Stapel</translation>
    </message>
    <message>
        <source>&amp;When Done</source>
        <translation>Wenn &amp;fertig</translation>
    </message>
    <message>
        <source>Do &amp;Nothing</source>
        <translation>&amp;Nichts tun</translation>
    </message>
    <message>
        <source>&amp;Quit Quillon</source>
        <translation>Quillon &amp;beenden</translation>
    </message>
    <message>
        <source>&amp;Suspend</source>
        <translation>&amp;Ruhezustand</translation>
    </message>
    <message>
        <source>&amp;Power Off</source>
        <translation>&amp;Ausschalten</translation>
    </message>
    <message>
        <source>Status bar</source>
        <translation>Statusleiste</translation>
    </message>
    <message>
        <source>What is being done now</source>
        <translation>Was gerade getan wird</translation>
    </message>
    <message>
        <source>How far the conversion is, or how the last one went</source>
        <translation>Wie weit das Konvertieren ist oder wie das letzte ausging</translation>
    </message>
    <message>
        <source>Adds video files to the list</source>
        <translation>Fügt der Liste Videodateien hinzu</translation>
    </message>
    <message>
        <source>Removes the selected videos from the list</source>
        <translation>Entfernt die ausgewählten Videos aus der Liste</translation>
    </message>
    <message>
        <source>Conversion direction</source>
        <translation>Konvertierungsrichtung</translation>
    </message>
    <message>
        <source>Conversion direction: converts AVI videos into WMV videos. Changing it empties the list</source>
        <translation>Konvertierungsrichtung: konvertiert AVI-Videos in WMV-Videos. Ein Wechsel leert die Liste</translation>
    </message>
    <message>
        <source>Conversion direction: converts WMV videos into AVI videos. Changing it empties the list</source>
        <translation>Konvertierungsrichtung: konvertiert WMV-Videos in AVI-Videos. Ein Wechsel leert die Liste</translation>
    </message>
    <message>
        <source>Converts the waiting videos into a folder you choose</source>
        <translation>Konvertiert die wartenden Videos in einen Ordner Ihrer Wahl</translation>
    </message>
    <message>
        <source>Stops converting; the video being converted now is discarded</source>
        <translation>Beendet das Konvertieren; das gerade konvertierte Video wird verworfen</translation>
    </message>
    <message>
        <source>Convert A&amp;gain</source>
        <translation>E&amp;rneut konvertieren</translation>
    </message>
    <message>
        <source>Converts the selected videos again at the next Convert</source>
        <translation>Konvertiert die ausgewählten Videos beim nächsten Konvertieren erneut</translation>
    </message>
    <message>
        <source>Add Folder with &amp;Subfolders ...</source>
        <translation>Ordner &amp;mit Unterordnern hinzufügen …</translation>
    </message>
    <message>
        <source>Watch a &amp;Folder ...</source>
        <translation>&amp;Ordner überwachen …</translation>
    </message>
    <message>
        <source>S&amp;top Watching</source>
        <translation>Überwachung &amp;beenden</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Converts batches of videos between AVI and WMV.</source>
        <translation>Konvertiert Videos stapelweise zwischen AVI und WMV.</translation>
    </message>
    <message>
        <source>Videos (or folders of videos) to add.</source>
        <translation>Hinzuzufügende Videos (oder Ordner mit Videos).</translation>
    </message>
</context>
<context>
    <name>quillon::DesktopOpener</name>
    <message>
        <source>the opener was called wrongly</source>
        <translation>das Programm zum Öffnen wurde falsch aufgerufen</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>es ist nicht vorhanden</translation>
    </message>
    <message>
        <source>no program is set to open it</source>
        <translation>kein Programm ist zum Öffnen eingerichtet</translation>
    </message>
    <message>
        <source>the program that opens it failed</source>
        <translation>das Programm zum Öffnen ist gescheitert</translation>
    </message>
    <message>
        <source>the opener ended with code %1</source>
        <translation>das Programm zum Öffnen endete mit Code %1</translation>
    </message>
    <message>
        <source>no program to open it could be started (%1: %2)</source>
        <translation>kein Programm zum Öffnen ließ sich starten (%1: %2)</translation>
    </message>
    <message>
        <source>the opener crashed</source>
        <translation>das Programm zum Öffnen ist abgestürzt</translation>
    </message>
</context>
<context>
    <name>quillon::Messages</name>
    <message>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>not a valid path (it holds a NUL byte)</source>
        <translation>kein gültiger Pfad (er enthält ein NUL-Byte)</translation>
    </message>
    <message>
        <source>the list cannot change during a run</source>
        <translation>die Liste kann während eines Durchlaufs nicht geändert werden</translation>
    </message>
    <message>
        <source>cannot list the folder: %1</source>
        <translation>der Ordner lässt sich nicht lesen: %1</translation>
    </message>
    <message>
        <source>no free output name</source>
        <translation>kein freier Name für die Ausgabe</translation>
    </message>
    <message>
        <source>the encoder could not be started: %1</source>
        <translation>der Encoder ließ sich nicht starten: %1</translation>
    </message>
    <message>
        <source>the encoder wrote nothing for %1 s</source>
        <translation>der Encoder hat %1 s lang nichts ausgegeben</translation>
    </message>
    <message>
        <source>the encoder failed (exit code %1)</source>
        <translation>der Encoder ist gescheitert (Rückgabewert %1)</translation>
    </message>
    <message>
        <source>the encoder failed (signal %1)</source>
        <translation>der Encoder ist gescheitert (Signal %1)</translation>
    </message>
    <message>
        <source>the encoder wrote no output</source>
        <translation>der Encoder hat keine Ausgabedatei geschrieben</translation>
    </message>
    <message>
        <source>the output came out clearly shorter than the source</source>
        <translation>die Ausgabe ist deutlich kürzer als die Quelle</translation>
    </message>
    <message>
        <source>stopped by the user</source>
        <translation>vom Benutzer gestoppt</translation>
    </message>
    <message>
        <source>not started: the run ended first</source>
        <translation>nicht gestartet: der Durchlauf war vorher zu Ende</translation>
    </message>
    <message>
        <source>there is no file to name</source>
        <translation>es gibt keine Datei, die einen Namen bekommen könnte</translation>
    </message>
    <message>
        <source>cannot flush &quot;%1&quot; to the disk: %2</source>
        <translation>„%1“ lässt sich nicht auf den Datenträger schreiben: %2</translation>
    </message>
    <message>
        <source>cannot name the output &quot;%1&quot;: %2</source>
        <translation>die Ausgabe lässt sich nicht „%1“ nennen: %2</translation>
    </message>
    <message>
        <source>cannot write in the output folder: cannot create &quot;%1&quot;: %2</source>
        <translation>im Ausgabeordner kann nicht geschrieben werden: „%1“ lässt sich nicht anlegen: %2</translation>
    </message>
    <message>
        <source>cannot write in the output folder: no free temporary name in &quot;%1&quot;</source>
        <translation>im Ausgabeordner kann nicht geschrieben werden: kein freier vorläufiger Name in „%1“</translation>
    </message>
    <message>
        <source>Please select one video.</source>
        <translation>Bitte wählen Sie ein Video aus.</translation>
    </message>
    <message>
        <source>Deocder files missed, software need re-install.</source>
        <translation>Die Dateien des Decoders fehlen, bitte installieren Sie das Programm neu.</translation>
    </message>
    <message>
        <source>Directory &quot;%1&quot; don&apos;t exists.</source>
        <translation>Der Ordner „%1“ existiert nicht.</translation>
    </message>
    <message>
        <source>Can&apos;t start convert process.</source>
        <translation>Die Konvertierung lässt sich nicht starten.</translation>
    </message>
    <message>
        <source>Can&apos;t convert &quot;%1&quot;.</source>
        <translation>„%1“ lässt sich nicht konvertieren.</translation>
    </message>
    <message>
        <source>Success conversion, output videos save in output folder.</source>
        <translation>Konvertierung erfolgreich, die neuen Videos liegen im Ausgabeordner.</translation>
    </message>
    <message>
        <source>Encoder Output on a failed row says why it failed.</source>
        <translation>Warum, steht in der Encoder-Ausgabe der fehlgeschlagenen Zeile.</translation>
    </message>
    <message>
        <source>Stop converting? The video being converted now is discarded.</source>
        <translation>Konvertierung stoppen? Das Video, das gerade konvertiert wird, wird verworfen.</translation>
    </message>
    <message>
        <source>Please select a output folder</source>
        <translation>Bitte wählen Sie einen Ausgabeordner</translation>
    </message>
    <message numerus="yes">
        <source>%Ln path(s) were not added:</source>
        <translation>
            <numerusform>Dieser Pfad wurde nicht hinzugefügt:</numerusform>
            <numerusform>%Ln Pfade wurden nicht hinzugefügt:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %Ln more</source>
        <translation>
            <numerusform>und %Ln weiterer</numerusform>
            <numerusform>und %Ln weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>Adding %1 of %2 ...</source>
        <translation>Hinzufügen: %1 von %2 …</translation>
    </message>
    <message>
        <source>&quot;%1&quot; converting</source>
        <translation>„%1“ wird konvertiert</translation>
    </message>
    <message>
        <source>about %1 s left</source>
        <translation>noch etwa %1 s</translation>
    </message>
    <message>
        <source>about %1 min left</source>
        <translation>noch etwa %1 min</translation>
    </message>
    <message>
        <source>about %1 h left</source>
        <translation>noch etwa %1 h</translation>
    </message>
    <message>
        <source>about %1 h %2 min left</source>
        <translation>noch etwa %1 h %2 min</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message numerus="yes">
        <source>%n converted</source>
        <translation>
            <numerusform>%n konvertiert</numerusform>
            <numerusform>%n konvertiert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n short</source>
        <translation>
            <numerusform>%n zu kurz</numerusform>
            <numerusform>%n zu kurz</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n fehlgeschlagen</numerusform>
            <numerusform>%n fehlgeschlagen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n skipped</source>
        <translation>
            <numerusform>%n übersprungen</numerusform>
            <numerusform>%n übersprungen</numerusform>
        </translation>
    </message>
    <message>
        <source>Stop converting and quit? The video being converted now is discarded.</source>
        <translation>Konvertierung abbrechen und beenden? Das Video, das gerade konvertiert wird, wird verworfen.</translation>
    </message>
    <message numerus="yes">
        <source>Switching to WMV to AVI empties the list of %Ln video(s). Switch?</source>
        <translation>
            <numerusform>Der Wechsel zu „WMV nach AVI“ leert die Liste mit %Ln Video. Wechseln?</numerusform>
            <numerusform>Der Wechsel zu „WMV nach AVI“ leert die Liste mit %Ln Videos. Wechseln?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Switching to AVI to WMV empties the list of %Ln video(s). Switch?</source>
        <translation>
            <numerusform>Der Wechsel zu „AVI nach WMV“ leert die Liste mit %Ln Video. Wechseln?</numerusform>
            <numerusform>Der Wechsel zu „AVI nach WMV“ leert die Liste mit %Ln Videos. Wechseln?</numerusform>
        </translation>
    </message>
    <message>
        <source>under 1 s</source>
        <translation>unter 1 s</translation>
    </message>
    <message numerus="yes">
        <source>Restored %Ln video(s) from the last session</source>
        <translation>
            <numerusform>%Ln Video aus der letzten Sitzung wiederhergestellt</numerusform>
            <numerusform>%Ln Videos aus der letzten Sitzung wiederhergestellt</numerusform>
        </translation>
    </message>
    <message>
        <source>The list of the last session could not be read: %1</source>
        <translation>Die Liste der letzten Sitzung konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The file is kept as &quot;%1&quot;.</source>
        <translation>Die Datei bleibt als „%1“ erhalten.</translation>
    </message>
    <message>
        <source>Quillon will quit in %1 s.</source>
        <translation>Quillon wird in %1 s beendet.</translation>
    </message>
    <message>
        <source>Quillon will suspend the computer in %1 s.</source>
        <translation>Quillon versetzt den Computer in %1 s in den Ruhezustand.</translation>
    </message>
    <message>
        <source>Quillon will power off the computer in %1 s.</source>
        <translation>Quillon schaltet den Computer in %1 s aus.</translation>
    </message>
    <message>
        <source>Quillon could not power off the computer: %1</source>
        <translation>Quillon konnte den Computer nicht ausschalten: %1</translation>
    </message>
    <message>
        <source>Quillon could not suspend the computer: %1</source>
        <translation>Quillon konnte den Computer nicht in den Ruhezustand versetzen: %1</translation>
    </message>
    <message>
        <source>skipped: the output exists</source>
        <translation>übersprungen: die Ausgabe ist bereits vorhanden</translation>
    </message>
    <message>
        <source>Conversion stopped</source>
        <translation>Konvertierung angehalten</translation>
    </message>
    <message>
        <source>Conversion finished</source>
        <translation>Konvertierung beendet</translation>
    </message>
    <message numerus="yes">
        <source>%Ln converting</source>
        <translation>
            <numerusform>%Ln wird konvertiert</numerusform>
            <numerusform>%Ln werden konvertiert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln converting: %1</source>
        <translation>
            <numerusform>%Ln wird konvertiert: %1</numerusform>
            <numerusform>%Ln werden konvertiert: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped: </source>
        <translation>Angehalten: </translation>
    </message>
    <message numerus="yes">
        <source>%n video(s) converted</source>
        <translation>
            <numerusform>%n Video konvertiert</numerusform>
            <numerusform>%n Videos konvertiert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n not converted</source>
        <translation>
            <numerusform>%n nicht konvertiert</numerusform>
            <numerusform>%n nicht konvertiert</numerusform>
        </translation>
    </message>
    <message>
        <source>Every video in the list is converted or its output is there. To convert one again, select it and choose Convert Again.</source>
        <translation>Jedes Video der Liste ist konvertiert, oder seine Ausgabe ist bereits vorhanden. Um eines erneut zu konvertieren, wählen Sie es aus und dann „Erneut konvertieren“.</translation>
    </message>
    <message>
        <source>not a video of the direction %1</source>
        <translation>kein Video der Richtung %1</translation>
    </message>
    <message>
        <source>no videos of the direction %1 in the folder</source>
        <translation>keine Videos der Richtung %1 im Ordner</translation>
    </message>
    <message>
        <source>the system&apos;s limit on watched folders is reached (%1); raise it with &quot;sudo sysctl %2&quot;, and keep it with a line &quot;%2&quot; in a file of /etc/sysctl.d/</source>
        <translation>die Grenze des Systems für überwachte Ordner ist erreicht (%1); erhöhen Sie sie mit „sudo sysctl %2“ und behalten Sie sie mit einer Zeile „%2“ in einer Datei in /etc/sysctl.d/</translation>
    </message>
    <message>
        <source>cannot read the record of converted videos &quot;%1&quot;: %2</source>
        <translation>die Liste der konvertierten Videos „%1“ lässt sich nicht lesen: %2</translation>
    </message>
    <message>
        <source>Watching %1</source>
        <translation>Überwache %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not watched: %2</source>
        <translation>„%1“ wird nicht überwacht: %2</translation>
    </message>
    <message>
        <source>Not all of &quot;%1&quot; is watched: %2</source>
        <translation>Nicht alles in „%1“ wird überwacht: %2</translation>
    </message>
    <message>
        <source>cannot write the record of converted videos &quot;%1&quot;: %2</source>
        <translation>die Liste der konvertierten Videos „%1“ lässt sich nicht schreiben: %2</translation>
    </message>
</context>
<context>
    <name>quillon::PowerAction</name>
    <message>
        <source>no system bus: %1</source>
        <translation>kein Systembus: %1</translation>
    </message>
</context>
<context>
    <name>quillon::TQuillonForm</name>
    <message>
        <source>Homepage: </source>
        <translation>Startseite: </translation>
    </message>
    <message>
        <source>&amp;HomePage - </source>
        <translation>&amp;Startseite - </translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Can&apos;t open &quot;%1&quot;: %2.</source>
        <translation>„%1“ lässt sich nicht öffnen: %2.</translation>
    </message>
    <message>
        <source>AVI Videos (*.avi)</source>
        <translation>AVI-Videos (*.avi)</translation>
    </message>
    <message>
        <source>MPEG4 Videos (*.mp4)</source>
        <translation>MPEG4-Videos (*.mp4)</translation>
    </message>
    <message>
        <source>MPEG1/2 Videos (*.mpeg)</source>
        <translation>MPEG1/2-Videos (*.mpeg)</translation>
    </message>
    <message>
        <source>WMV Videos (*.wmv)</source>
        <translation>WMV-Videos (*.wmv)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Encoder Output - %1</source>
        <translation>Encoder-Ausgabe - %1</translation>
    </message>
    <message>
        <source>FFmpeg: not found</source>
        <translation>FFmpeg: nicht gefunden</translation>
    </message>
    <message>
        <source>Version: </source>
        <translation>Version: </translation>
    </message>
    <message>
        <source>Version: not known</source>
        <translation>Version: unbekannt</translation>
    </message>
    <message>
        <source>Add Folder with Subfolders</source>
        <translation>Ordner mit Unterordnern hinzufügen</translation>
    </message>
    <message>
        <source>Watch a Folder</source>
        <translation>Ordner überwachen</translation>
    </message>
</context>
<context>
    <name>quillon::VideoListModel</name>
    <message>
        <source>Waiting</source>
        <translation>Wartet</translation>
    </message>
    <message>
        <source>Converting</source>
        <translation>Wird konvertiert</translation>
    </message>
    <message>
        <source>Converted</source>
        <translation>Konvertiert</translation>
    </message>
    <message>
        <source>Converted with a warning</source>
        <translation>Konvertiert, mit Warnung</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Gestoppt</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Übersprungen</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Dateigröße</translation>
    </message>
    <message>
        <source>Output File</source>
        <translation>Ausgabedatei</translation>
    </message>
    <message>
        <source>The video to convert and its state</source>
        <translation>Das zu konvertierende Video und sein Zustand</translation>
    </message>
    <message>
        <source>The size of the video</source>
        <translation>Die Größe des Videos</translation>
    </message>
    <message>
        <source>Where the converted video was saved</source>
        <translation>Wo das konvertierte Video gespeichert wurde</translation>
    </message>
</context>
</TS>
