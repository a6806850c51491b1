<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
<context>
    <name>RemoteFile</name>
    <message><source>Verzeichnis lesen</source><translation>Read directory</translation></message>
    <message><source>Datei öffnen</source><translation>Open file</translation></message>
    <message><source>Dateien kopieren</source><translation>Copy files</translation></message>
    <message><source>Dateien löschen</source><translation>Remove files</translation></message>
</context>
<context>
    <name>FtpClient</name>
    <message><source>Unzulässiger Dateiname (%1)</source><translation>Unusable file name (%1)</translation></message>
    <message><source>Keine Antwort seit %1 s</source><translation>No answer for %1 s</translation></message>
</context>
</TS>
