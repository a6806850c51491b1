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
    <name>HmiParameter</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Wert</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>{Hauptmenü}</source>
        <translation>{Main menu}</translation>
    </message>
    <message>
        <source>Passwort</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Das Passwort darf nur aus den Ziffern [0...9] bestehen.</source>
        <translation>The password may only consist of the digits [0...9].</translation>
    </message>
    <message>
        <source>Querverweise</source>
        <translation>Cross references</translation>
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
<context>
    <name>DialogDeletePicture</name>
    <message>
        <source>Bilder löschen</source>
        <translation>Delete pictures</translation>
    </message>
    <message>
        <source>Nicht verwendete Bilder:</source>
        <translation>Unused pictures:</translation>
    </message>
</context>
<context>
    <name>DialogSelectPicture</name>
    <message>
        <source>Bildauswahl</source>
        <translation>Picture selection</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Breite</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Höhe</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Bild-Dateien (*.bmp *.gif *.jpg *.jpeg *.png *.tga *.tif);;Alle Dateien (*)</source>
        <translation>Picture files (*.bmp *.gif *.jpg *.jpeg *.png *.tga *.tif);;All files (*)</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Das Bild konnte nicht geladen werden.</source>
        <translation>The picture could not be loaded.</translation>
    </message>
</context>
<context>
    <name>DialogSelectScreen</name>
    <message>
        <source>Bildschirm</source>
        <translation>Screen</translation>
    </message>
</context>
<context>
    <name>DialogSelectSource</name>
    <message>
        <source>HMI-Variable</source>
        <translation>HMI variable</translation>
    </message>
</context>
</TS>
