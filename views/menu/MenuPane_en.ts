<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>MenuTable</name>
    <message>
        <source>Neue Ebene</source>
        <translation>New level</translation>
    </message>
</context>
<context>
    <name>MenuTree</name>
    <message>
        <source>Parameter</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Blockdaten</source>
        <translation>Block data</translation>
    </message>
</context>
</TS>
