<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>DialogRename</name>
    <message>
        <source>Umbenennen</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
</context>
<context>
    <name>ProfileTable</name>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Rampe - Zeit</source>
        <translation>Ramp - Time</translation>
    </message>
    <message>
        <source>Rampe - Gradient</source>
        <translation>Ramp - Gradient</translation>
    </message>
    <message>
        <source>Ende</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Wert</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Typ</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Sollwert</source>
        <translation>Setpoint</translation>
    </message>
    <message>
        <source>Zeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>Gradient</translation>
    </message>
    <message>
        <source>Die maximale Anzahl von %1 Segmenten ist erreicht.</source>
        <translation>The maximum number of %1 segments is reached.</translation>
    </message>
</context>
<context>
    <name>ProfileTree</name>
    <message>
        <source>Kopfdaten</source>
        <translation>Header Data</translation>
    </message>
    <message>
        <source>Segmentdaten</source>
        <translation>Segment Data</translation>
    </message>
    <message>
        <source>Programm hinzufügen</source>
        <translation>Add program</translation>
    </message>
    <message>
        <source>Umbennen</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Programm</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Die maximale Anzahl von %1 Programmen ist erreicht.</source>
        <translation>The maximum number of %1 programs is reached.</translation>
    </message>
</context>
</TS>
