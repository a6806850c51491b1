<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
 <context>
    <name>DialogSelectUSB</name>
    <message>
        <source>USB auswählen</source>
        <translation>Select USB</translation>
    </message>
</context>
<context>
  <name>About</name>
  <message>
   <source>Info</source>
   <translation>Info</translation>
  </message>
  <message>
   <source>Pimrode Zulvak electronics GmbH</source>
   <translation>Pimrode Zulvak electronics GmbH</translation>
  </message>
  <message>
   <source>ZEB Engineering-Werkzeug</source>
   <translation>ZEB Engineering-Werkzeug</translation>
  </message>
  <message>
   <source>Version x.x.xxx</source>
   <translation>Version x.x.xxx</translation>
  </message>
  <message>
   <source>Copyright © 2026</source>
   <translation>Copyright © 2026</translation>
  </message>
  <message>
   <source>Version </source>
   <translation>Version </translation>
  </message>
 </context>
 <context>
  <name>MainApp</name>
  <message>
   <source>Die Datei %1 kann nicht angelegt werden: %2</source>
   <translation>The file %1 cannot be created: %2</translation>
  </message>
  <message>
   <source>ZEB - Engineering-Werkzeug für Gerätesteuerungen</source>
   <translation>ZEB - Engineering tool for device controllers</translation>
  </message>
  <message>
   <source>Restart</source>
   <translation>Restart</translation>
  </message>
  <message>
   <source>Tool neu starten?</source>
   <translation>Restart the tool?</translation>
  </message>
  <message>
   <source>Speicher</source>
   <translation>Save</translation>
  </message>
  <message>
   <source>Bestehende Datei ist schreibgeschützt. Trotzdem überschreiben?</source>
   <translation>The existing file is write-protected. Overwrite it anyway?</translation>
  </message>
  <message>
   <source>Fehler beim speichern kann nicht behoben werden.</source>
   <translation>The error while saving cannot be resolved.</translation>
  </message>
  <message>
   <source>Fehler beim erzeugen der Sicherheitskopie.</source>
   <translation>Error while creating the backup copy.</translation>
  </message>
  <message>
   <source>Fehler beim erzeugen der neuen Datei.</source>
   <translation>Error while creating the new file.</translation>
  </message>
  <message>
   <source>Fehler beim löschen der Sicherheitskopie.</source>
   <translation>Error while deleting the backup copy.</translation>
  </message>
 </context>
 <context>
  <name>MainWindowUI</name>
  <message>
   <source>ZEB</source>
   <translation>ZEB</translation>
  </message>
  <message>
   <source>Beenden</source>
   <translation>Exit</translation>
  </message>
  <message>
   <source>Projekte</source>
   <translation>Projects</translation>
  </message>
  <message>
   <source>Funktionsplan</source>
   <translation>Function Chart</translation>
  </message>
  <message>
   <source>Programme</source>
   <translation>Programs</translation>
  </message>
  <message>
   <source>Simulation</source>
   <translation>Simulation</translation>
  </message>
  <message>
   <source>Bildschirm</source>
   <translation>Screen</translation>
  </message>
  <message>
   <source>Online</source>
   <translation>Online</translation>
  </message>
  <message>
   <source>Öffnen...</source>
   <translation>Open...</translation>
  </message>
  <message>
   <source>Neu</source>
   <translation>New</translation>
  </message>
  <message>
   <source>Speichern</source>
   <translation>Save</translation>
  </message>
  <message>
   <source>Speichern unter...</source>
   <translation>Save as...</translation>
  </message>
  <message>
   <source>Info über...</source>
   <translation>Info about...</translation>
  </message>
  <message>
   <source>Deutsch</source>
   <translation>Deutsch</translation>
  </message>
  <message>
   <source>English</source>
   <translation>English</translation>
  </message>
  <message>
   <source>Ausschneiden</source>
   <translation>Cut</translation>
  </message>
  <message>
   <source>Kopieren</source>
   <translation>Copy</translation>
  </message>
  <message>
   <source>Einfügen</source>
   <translation>Paste</translation>
  </message>
  <message>
   <source>Daten zum Gerät</source>
   <translation>Data to device</translation>
  </message>
  <message>
   <source>Schnittstelle</source>
   <translation>Interface</translation>
  </message>
  <message>
   <source>Menü</source>
   <translation>Menu</translation>
  </message>
  <message>
   <source>Debug</source>
   <translation>Debug</translation>
  </message>
  <message>
   <source>Reihenfolge</source>
   <translation>Sequence</translation>
  </message>
  <message>
   <source>Anwenderblöcke auflösen</source>
   <translation>Resolve user blocks</translation>
  </message>
  <message>
   <source>Update laden</source>
   <translation>Load update</translation>
  </message>
  <message>
   <source>Neustart</source>
   <translation>Restart</translation>
  </message>
  <message>
   <source>Parameter vom Gerät</source>
   <translation>Parameter from device</translation>
  </message>
  <message>
   <source>Daten vom Gerät</source>
   <translation>Data from device</translation>
  </message>
  <message>
   <source>Passwort setzen</source>
   <translation>Set password</translation>
  </message>
  <message>
   <source>Handbuch exportieren...</source>
   <translation>Export manual...</translation>
  </message>
  <message>
   <source>Löschen rückgängig machen</source>
   <translation>Undo delete</translation>
  </message>
  <message>
   <source>Bedienungsanleitung</source>
   <translation>User manual</translation>
  </message>
  <message>
   <source>Aufzeichnung</source>
   <translation>Recorder</translation>
  </message>
  <message>
   <source>Export Textdatei...</source>
   <translation>Export text file...</translation>
  </message>
  <message>
   <source>Data-Logger</source>
   <translation>Data logger</translation>
  </message>
  <message>
   <source>Zoom zurück</source>
   <translation>Zoom back</translation>
  </message>
  <message>
   <source>Querverweise</source>
   <translation>Cross reference</translation>
  </message>
  <message>
   <source>Blocksuche</source>
   <translation>Block search</translation>
  </message>
  <message>
   <source>Export Loader-Datei...</source>
   <translation>Export loader file...</translation>
  </message>
  <message>
   <source>Enum-Tabelle</source>
   <translation>Enum table</translation>
  </message>
  <message>
   <source>Rücksetzen</source>
   <translation>Reset</translation>
  </message>
  <message>
   <source>Gerätesprachen</source>
   <translation>Device languages</translation>
  </message>
  <message>
   <source>ZEB-CurveDesigner</source>
   <translation>ZEB-CurveDesigner</translation>
  </message>
  <message>
   <source>Das Programm konnte nicht gestartet werden.</source>
   <translation>The program could not be started.</translation>
  </message>
  <message>
   <source>Das Programm ist nicht installiert.</source>
   <translation>The program is not installed.</translation>
  </message>
  <message>
   <source>Der Programmpfad ist nicht absolut.</source>
   <translation>The program path is not absolute.</translation>
  </message>
  <message>
   <source>Die Programmdatei ist nicht ausführbar.</source>
   <translation>The program file is not executable.</translation>
  </message>
  <message>
   <source>Die Programmdatei kann von anderen Benutzern geändert werden.</source>
   <translation>Other users can change the program file.</translation>
  </message>
  <message>
   <source>Info</source>
   <translation>Info</translation>
  </message>
  <message>
   <source>Info vom Gerät</source>
   <translation>Info from device</translation>
  </message>
  <message>
   <source>Export Gerätebeschreibung...</source>
   <translation>Export device description...</translation>
  </message>
  <message>
   <source>ImportGerätebeschreibung...</source>
   <translation>Import device description...</translation>
  </message>
  <message>
   <source>Geräteparameter</source>
   <translation>Device parameter</translation>
  </message>
  <message>
   <source>verkleinern</source>
   <translation>lessen</translation>
  </message>
  <message>
   <source>100%</source>
   <translation>100%</translation>
  </message>
  <message>
   <source>vergrößern</source>
   <translation>enlarge</translation>
  </message>
  <message>
   <source>Seitengröße</source>
   <translation>Page size</translation>
  </message>
  <message>
   <source>anpassen</source>
   <translation>adjust</translation>
  </message>
  <message>
   <source>Projektanalyse</source>
   <translation>Project analysis</translation>
  </message>
  <message>
   <source>Drucken</source>
   <translation>Print</translation>
  </message>
  <message>
   <source>Export USB...</source>
   <translation>Export USB...</translation>
  </message>
  <message>
   <source>Datei</source>
   <translation>File</translation>
  </message>
  <message>
   <source>Zuletzt geöffnete Dateien</source>
   <translation>Recently Opened Files</translation>
  </message>
  <message>
   <source>Bearbeiten</source>
   <translation>Edit</translation>
  </message>
  <message>
   <source>Ansicht</source>
   <translation>View</translation>
  </message>
  <message>
   <source>Zoom</source>
   <translation>Zoom</translation>
  </message>
  <message>
   <source>Arbeitsbreich</source>
   <translation>Working area</translation>
  </message>
  <message>
   <source>Gerät</source>
   <translation>Device</translation>
  </message>
  <message>
   <source>Firmware</source>
   <translation>Firmware</translation>
  </message>
  <message>
   <source>Extras</source>
   <translation>Extras</translation>
  </message>
  <message>
   <source>Sprache</source>
   <translation>Language</translation>
  </message>
  <message>
   <source>Hilfe</source>
   <translation>Help</translation>
  </message>
  <message>
   <source>Symbolleiste</source>
   <translation>Tool bar</translation>
  </message>
  <message>
   <source>Hauptmenü</source>
   <translation>Main menu</translation>
  </message>
  <message>
   <source>Projektdateien (*.qtf);;Alle Dateien (*.*)</source>
   <translation>Project files (*.qtf);;All files (*.*)</translation>
  </message>
  <message>
   <source>Alle Einstellungen zurücksetzen?</source>
   <translation>Reset all settings?</translation>
  </message>
  <message>
   <source>Ctrl+O</source>
   <translation>Ctrl+O</translation>
  </message>
  <message>
   <source>Ctrl+N</source>
   <translation>Ctrl+N</translation>
  </message>
  <message>
   <source>Ctrl+S</source>
   <translation>Ctrl+S</translation>
  </message>
  <message>
   <source>Ctrl+X</source>
   <translation>Ctrl+X</translation>
  </message>
  <message>
   <source>Ctrl+C</source>
   <translation>Ctrl+C</translation>
  </message>
  <message>
   <source>Ctrl+V</source>
   <translation>Ctrl+V</translation>
  </message>
  <message>
   <source>Ctrl+Z</source>
   <translation>Ctrl+Z</translation>
  </message>
  <message>
   <source>Ctrl+-</source>
   <translation>Ctrl+-</translation>
  </message>
  <message>
   <source>Ctrl+Alt+0</source>
   <translation>Ctrl+Alt+0</translation>
  </message>
  <message>
   <source>Ctrl++</source>
   <translation>Ctrl++</translation>
  </message>
  <message>
   <source>Ctrl+0</source>
   <translation>Ctrl+0</translation>
  </message>
  <message>
   <source>Kommunikation</source>
   <translation>Communication</translation>
  </message>
  <message>
   <source>Verbindungsfehler</source>
   <translation>Connection error</translation>
  </message>
  <message>
   <source>Fehler</source>
   <translation>Error</translation>
  </message>
  <message>
   <source>Das angeschlossene Gerät wird nicht unterstützt.</source>
   <translation>The connected device is not supported.</translation>
  </message>
  <message>
   <source>Das Projekt muss gespeichert werden.</source>
   <translation>The project must be saved.</translation>
  </message>
  <message>
   <source>Das aktuelle Projekt stimmt nicht mit dem Gerät überein.</source>
   <translation>The current project does not match the device.</translation>
  </message>
  <message>
   <source>Daten vom Gerät laden</source>
   <translation>Load data from device</translation>
  </message>
  <message>
   <source>Abbrechen</source>
   <translation>Cancel</translation>
  </message>
  <message>
   <source>Es kann keine Verbindung hergestellt werden</source>
   <translation>No connection can be established</translation>
  </message>
  <message>
   <source>Verbindung zum Gerät verloren.</source>
   <translation>Connection to the device lost.</translation>
  </message>
  <message>
   <source>Die Anwendung auf dem Gerät wurde geändert.</source>
   <translation>The application on the device has been changed.</translation>
  </message>
  <message>
   <source>Die Anwendung auf dem Gerät wurde angehalten.</source>
   <translation>The application on the device has been stopped.</translation>
  </message>
  <message>
   <source>Download</source>
   <translation>Download</translation>
  </message>
  <message>
   <source>Firmware-Dateien (*.srec);;FPGA-Dateien (*.pld);;Alle Dateien (*.*)</source>
   <translation>Firmware files (*.srec);;FPGA files (*.pld);;All files (*.*)</translation>
  </message>
  <message>
   <source>Firmware-Dateien (*.srec);;Alle Dateien (*.*)</source>
   <translation>Firmware files (*.srec);;All files (*.*)</translation>
  </message>
  <message>
   <source>Firmware-Dateien (*.tar.gz);;Alle Dateien (*.*)</source>
   <translation>Firmware files (*.tar.gz);;All files (*.*)</translation>
  </message>
  <message>
   <source>Soll das Update in ein weiteres Gerät geladen werden?</source>
   <translation>Should the update be loaded into another device?</translation>
  </message>
    <message>
        <source>Log-Datei</source>
        <translation>Log file</translation>
    </message>
    <message>
        <source>CSV-Dateien (*.csv);;Alle Dateien (*.*)</source>
        <translation>CSV files (*.csv);;All files (*.*)</translation>
    </message>
    <message>
        <source>Export USB</source>
        <translation>Export USB</translation>
    </message>
    <message>
        <source>Kein Projekt vorhanden.</source>
        <translation>No project available.</translation>
    </message>
    <message>
        <source>Dateien erfolgreich kopiert.</source>
        <translation>Files copied successfully.</translation>
    </message>
    <message>
        <source>Fehler beim kopieren der Dateien.</source>
        <translation>Error copying the files.</translation>
    </message>
 </context>
 <context>
  <name>ScreenGraphics</name>
  <message>
   <source>FB-Bibliothek</source>
   <translation>FB library</translation>
  </message>
  <message>
   <source>FB-Struktur</source>
   <translation>FB structure</translation>
  </message>
  <message>
   <source>FB-Hilfe</source>
   <translation>FB help</translation>
  </message>
  <message>
   <source>Simulation</source>
   <translation>Simulation</translation>
  </message>
 </context>
 <context>
  <name>ScreenHmi</name>
  <message>
   <source>HMI-Bibliothek</source>
   <translation>HMI library</translation>
  </message>
  <message>
   <source>HMI-Struktur</source>
   <translation>HMI structure</translation>
  </message>
  <message>
   <source>HMI-Elemente</source>
   <translation>HMI elements</translation>
  </message>
  <message>
   <source>HMI-Parameter</source>
   <translation>HMI properties</translation>
  </message>
 </context>
 <context>
  <name>ScreenProfile</name>
  <message>
   <source>Programme</source>
   <translation>Programs</translation>
  </message>
  <message>
   <source>Programm-Grafik</source>
   <translation>Program graphic</translation>
  </message>
</context>
<context>
  <name>ScreenSimulation</name>
  <message>
   <source>E/A-Erweiterung</source>
   <translation>I/O extension</translation>
  </message>
  <message>
   <source>Ein- / Ausgänge</source>
   <translation>Inputs / outputs</translation>
  </message>
  <message>
   <source>Simulation Steuerung</source>
   <translation>Simulation control</translation>
  </message>
 </context>
<context>
    <name>DialogLanguageManager</name>
    <message>
        <source>Sprache</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Anzeigename</source>
        <translation>Display name</translation>
    </message>
    <message>
        <source>Nummer</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Flagge</source>
        <translation>Flag</translation>
    </message>
    <message>
        <source>Hinzufügen</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Entfernen</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Gerätesprachen</source>
        <translation>Device languages</translation>
    </message>
    <message>
        <source>Gerätesprachen - %1</source>
        <translation>Device languages - %1</translation>
    </message>
</context>
<context>
  <name>ScreenMenu</name>
  <message>
   <source>Menü-Werte</source>
   <translation>Menu values</translation>
  </message>
</context>
<context>
  <name>ScreenInterface</name>
  <message>
   <source>Werte</source>
   <translation>Values</translation>
  </message>
</context>
<context>
  <name>ScreenOnline</name>
  <message>
   <source>Online-Werte</source>
   <translation>Online values</translation>
  </message>
  <message>
   <source>Online-Trend</source>
   <translation>Online trend</translation>
  </message>
</context>
</TS>
