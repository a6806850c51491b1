<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
<context>
    <name>QoxFileMenuHandler</name>
    <message>
        <source>Unbenannt</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>Alle Dateien (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>Öffnen</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Fehler beim öffnen der Datei</source>
        <translation>Error opening file.</translation>
    </message>
    <message>
        <source>Unbekannt</source>
        <translation>Unkown</translation>
    </message>
    <message>
        <source>Das Dokument &quot;%1&quot; wurde geändert.</source>
        <translation>The document &quot;%1&quot; has been modified.</translation>
    </message>
    <message>
        <source>Sollen die Änderungen gespeichert werden?</source>
        <translation>Do you want to save the changes?</translation>
    </message>
</context>
</TS>
