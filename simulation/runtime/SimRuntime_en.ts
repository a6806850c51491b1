<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
<context>
    <name>GprintfFrame</name>
    <message>
        <source>Ausgabe</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Wirklich löschen?</source>
        <translation>Really clear?</translation>
    </message>
</context>
<context>
    <name>RuntimeController</name>
    <message>
        <source>Port %1 kann nicht geöffnet werden: %2</source>
        <translation>Cannot open port %1: %2</translation>
    </message>
    <message>
        <source>Engineering-Dateifehler</source>
        <translation>Engineering file error</translation>
    </message>
</context>
<context>
    <name>RuntimeThread</name>
    <message>
        <source>Runtime Initialisierung fehlgeschlagen</source>
        <translation>Runtime initialisation failed</translation>
    </message>
</context>
<context>
    <name>FirmwareController</name>
    <message>
        <source>Runtime Initialisierung fehlgeschlagen</source>
        <translation>Runtime initialisation failed</translation>
    </message>
</context>
<context>
    <name>FieldbusSimulationData</name>
    <message>
        <source>Basiskarte</source>
        <translation>Base card</translation>
    </message>
    <message>
        <source>EA-Karte Steckplatz</source>
        <translation>I/O card slot</translation>
    </message>
    <message>
        <source>Relais</source>
        <translation>Relay</translation>
    </message>
    <message>
        <source>Digital</source>
        <translation>Digital</translation>
    </message>
    <message>
        <source>Eingang</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Ausgang</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Zähler-Eingang</source>
        <translation>Counter input</translation>
    </message>
</context>
</TS>
