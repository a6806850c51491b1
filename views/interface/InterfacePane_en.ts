<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>InterfaceTree</name>
    <message>
        <source>Parameter</source>
        <translation>Parameter</translation>
    </message>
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
    <name>InterfaceTable</name>
    <message>
        <source>Ident</source>
        <translation>Ident</translation>
    </message>
    <message>
        <source>Adresse</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Datentyp</source>
        <translation>Data type</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Adressen anpassen</source>
        <translation>Adjust addresses</translation>
    </message>
    <message>
        <source>Datentypen anpassen</source>
        <translation>Adjust data types</translation>
    </message>
</context>
</TS>
