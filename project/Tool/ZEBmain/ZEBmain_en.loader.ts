<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>MainWindowUI</name>
    <message>
        <source>Passwort</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Soll das Projekt im Gerät mit einem Passwort geschützt werden?</source>
        <translation>Protect the project in the device with a password?</translation>
    </message>
    <message>
        <source>Loader-Datei</source>
        <translation>Loader file</translation>
    </message>
    <message>
        <source>Loader-Dateien (*.qtl);;Alle Dateien (*.*)</source>
        <translation>Loader files (*.qtl);;All files (*.*)</translation>
    </message>
</context>
</TS>
