<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>DialogParameter</name>
    <message>
        <source>Parameter</source>
        <translation>Parameters</translation>
    </message>
</context>
<context>
    <name>DialogSelectBlock</name>
    <message>
        <source>Block-Auswahl</source>
        <translation>Block selection</translation>
    </message>
</context>
<context>
    <name>DialogSelectParameter</name>
    <message>
        <source>Parameter-Auswahl</source>
        <translation>Parameter selection</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Beschreibung</source>
        <translation>Description</translation>
    </message>
</context>
<context>
    <name>GraphParameter</name>
    <message>
        <source>Ident</source>
        <translation>Ident</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Beschreibung</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Wert</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Bereich</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Blockdaten</source>
        <translation>Block data</translation>
    </message>
</context>
<context>
    <name>GraphScene</name>
    <message>
        <source>Neuer Strukturblock</source>
        <translation>New structure block</translation>
    </message>
</context>
</TS>
