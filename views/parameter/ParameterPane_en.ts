<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ParameterTable</name>
    <message>
        <source>Ident</source>
        <translation>Ident</translation>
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
        <source>Bereich</source>
        <translation>Range</translation>
    </message>
</context>
<context>
    <name>ParameterHelp</name>
    <message>
        <source>&lt;h1&gt;%1&lt;/h1&gt;Hier entseht die Hilfe für den Parameter &lt;i&gt;%1&lt;/i&gt;.</source>
        <translation>&lt;h1&gt;%1&lt;/h1&gt;The help for the parameter &lt;i&gt;%1&lt;/i&gt; is being written here.</translation>
    </message>
</context>
</TS>
