<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>OnlineTree</name>
    <message>
        <source>Blockdaten</source>
        <translation>Block data</translation>
    </message>
    <message>
        <source>Ausgänge</source>
        <translation>Outputs</translation>
    </message>
</context>
<context>
    <name>OnlineTable</name>
    <message>
        <source>Ident</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wert</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Sollen die markierten Einträge wirklich gelöscht werden?</source>
        <translation>Do you really want to delete the selected items?</translation>
    </message>
</context>
<context>
    <name>DialogScale</name>
    <message>
        <source>Skalierung</source>
        <translation>Scaling</translation>
    </message>
    <message>
        <source>y oben:</source>
        <translation>y upper:</translation>
    </message>
    <message>
        <source>y unten:</source>
        <translation>y lower:</translation>
    </message>
    <message>
        <source>Zeit:</source>
        <translation>Time:</translation>
    </message>
</context>
</TS>
