<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
<context>
    <name>DataViewerFrame</name>
    <message><source>Data-Logger</source><translation>Data logger</translation></message>
    <message><source>Datei</source><translation>File</translation></message>
    <message><source>Gerät</source><translation>Device</translation></message>
    <message><source>Ansicht</source><translation>View</translation></message>
    <message><source>Extras</source><translation>Extras</translation></message>
    <message><source>Sprache</source><translation>Language</translation></message>
    <message><source>Hilfe</source><translation>Help</translation></message>
    <message><source>Öffnen</source><translation>Open</translation></message>
    <message><source>Öffnet eine lokal gespeicherte CSV-Datei</source><translation>Open a local stored CSV file</translation></message>
    <message><source>Speichern</source><translation>Save</translation></message>
    <message><source>Beenden</source><translation>Exit</translation></message>
    <message><source>Daten vom Gerät</source><translation>Data from device</translation></message>
    <message><source>Liest Daten von einem angeschlossenen Gerät</source><translation>Read data from a connected device</translation></message>
    <message><source>Zoom zurück</source><translation>Zoom back</translation></message>
    <message><source>Deutsch</source><translation>Deutsch</translation></message>
    <message><source>English</source><translation>English</translation></message>
    <message><source>Info über...</source><translation>Info about...</translation></message>
    <message><source>Bedienungsanleitung</source><translation>Operating manual</translation></message>
    <message><source>CSV-Dateien (*.csv);;Alle Dateien (*.*)</source><translation>CSV files (*.csv);;All files (*.*)</translation></message>
    <message><source>Verzeichnis lesen</source><translation>Read directory</translation></message>
    <message><source>Es wurden keine Dateien gefunden</source><translation>No files found</translation></message>
    <message><source>Die Dateien wurden erfolgreich kopiert.</source><translation>The files are copied successfully.</translation></message>
    <message><source>Es ist ein Fehler aufgetreten.</source><translation>An error occured.</translation></message>
    <message><source>Löschen</source><translation>Remove</translation></message>
    <message><source>Sollen die Dateien wirklich gelöscht werden?</source><translation>Do you really want to remve the files?</translation></message>
    <message><source>Der Import von CSV-Dateien konnte nicht gestartet werden.</source><translation>The import of CSV files could not be started.</translation></message>
</context>
<context>
    <name>FileSelectDialog</name>
    <message><source>Dateiauswahl</source><translation>File selection</translation></message>
    <message><source>Öffnen</source><translation>Open</translation></message>
    <message><source>Kopieren</source><translation>Copy</translation></message>
    <message><source>Löschen</source><translation>Remove</translation></message>
    <message><source>Beenden</source><translation>Exit</translation></message>
    <message><source>Name</source><translation>Name</translation></message>
    <message><source>Datum</source><translation>Date</translation></message>
    <message><source>Größe</source><translation>Size</translation></message>
    <message><source>Zielverzeichnis</source><translation>Target directory</translation></message>
    <message><source>Es exisitieren bereits eine oder mehrere Dateien im Zielverzeichnis. Sollen die Dateien überschrieben werden?</source><translation>There are already files in the target directory. Yould you like to override the files?</translation></message>
</context>
<context>
    <name>CommunicationDialog</name>
    <message><source>Kommunikation</source><translation>Communication</translation></message>
    <message><source>Adresse:</source><translation>Address:</translation></message>
    <message><source>Simulation</source><translation>Simulation</translation></message>
    <message><source>Simulation (extern)</source><translation>Simulation (extern)</translation></message>
    <message><source>Gerät</source><translation>Device</translation></message>
    <message><source>Gerät (Front)</source><translation>Device (Front)</translation></message>
</context>
<context>
    <name>Language</name>
    <message><source>Restart</source><translation>Restart</translation></message>
    <message><source>Das Umschalten der Sprache erfordert einen Neustart des Tools.

Soll der Neustart jetzt durchgeführt werden?</source><translation>To apply the new language, the tool must be restarted.

Would You like to restart now?</translation></message>
</context>
</TS>
