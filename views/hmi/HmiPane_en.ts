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
    <name>HmiElements</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Typ</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Bildschirm</source>
        <translation>Screen</translation>
    </message>
    <message>
        <source>Nach hinten</source>
        <translation>Send backward</translation>
    </message>
    <message>
        <source>Nach vorn</source>
        <translation>Bring forward</translation>
    </message>
</context>
<context>
    <name>HmiTree</name>
    <message>
        <source>Bildschirmseiten</source>
        <translation>Screens</translation>
    </message>
    <message>
        <source> (Startbildschirm)</source>
        <translation> (start screen)</translation>
    </message>
    <message>
        <source>Startbildschirm</source>
        <translation>Start screen</translation>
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
        <source>Bildschirm hinzufügen</source>
        <translation>Add screen</translation>
    </message>
</context>
<context>
    <name>HmiScene</name>
    <message>
        <source>Umbenennen</source>
        <translation>Rename</translation>
    </message>
</context>
</TS>
