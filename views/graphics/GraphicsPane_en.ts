<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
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
</TS>
