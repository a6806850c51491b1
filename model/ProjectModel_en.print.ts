<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>InfoModel</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Erzeugungsdatum</source>
        <translation>Creation date</translation>
    </message>
    <message>
        <source>Änderungsdatum</source>
        <translation>Modification date</translation>
    </message>
    <message>
        <source>Beschreibung</source>
        <translation>Description</translation>
    </message>
</context>
<context>
    <name>ProjectModel</name>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
</context>
<context>
    <name>QtfDocument</name>
    <message>
        <source>Der Katalog ist nicht Base64-kodiert.</source>
        <translation>The catalog is not Base64 encoded.</translation>
    </message>
    <message>
        <source>Kein Katalog möglich.</source>
        <translation>No catalog possible.</translation>
    </message>
</context>
<context>
    <name>Description</name>
    <message>
        <source>Die Datei ist zu groß für einen Katalog.</source>
        <translation>The file is too large for a catalog.</translation>
    </message>
    <message>
        <source>Der Katalog kann nicht zwischengespeichert werden.</source>
        <translation>The catalog cannot be stored temporarily.</translation>
    </message>
    <message>
        <source>Die Datei ist kein Katalog-Container.</source>
        <translation>The file is not a catalog container.</translation>
    </message>
    <message>
        <source>Das Element %1 steht zweimal im Katalog-Container.</source>
        <translation>The element %1 occurs twice in the catalog container.</translation>
    </message>
    <message>
        <source>Das Element %1 des Katalog-Containers kann nicht gelesen werden.</source>
        <translation>The element %1 of the catalog container cannot be read.</translation>
    </message>
    <message>
        <source>Dem Katalog-Container fehlt das Element %1.</source>
        <translation>The catalog container lacks the element %1.</translation>
    </message>
    <message>
        <source>Der Bibliotheksname des Katalogs ist ungültig.</source>
        <translation>The library name of the catalog is invalid.</translation>
    </message>
    <message>
        <source>Die Texte oder Bibliothekslisten des Katalogs sind fehlerhaft.</source>
        <translation>The texts or library lists of the catalog are damaged.</translation>
    </message>
    <message>
        <source>Die Blockliste des Katalogs ist fehlerhaft.</source>
        <translation>The block list of the catalog is damaged.</translation>
    </message>
    <message>
        <source>Die Katalog-Datenbank ist fehlerhaft.</source>
        <translation>The catalog database is damaged.</translation>
    </message>
    <message>
        <source>Die Bibliothek %1 ist schon vorhanden.</source>
        <translation>The library %1 exists already.</translation>
    </message>
    <message>
        <source>Der Blocktyp %1 ist schon vorhanden.</source>
        <translation>The block type %1 exists already.</translation>
    </message>
    <message>
        <source>Die Datei %1 kann nicht gelesen werden.</source>
        <translation>The file %1 cannot be read.</translation>
    </message>
    <message>
        <source>Der Katalog ist schon importiert.</source>
        <translation>The catalog has been imported already.</translation>
    </message>
</context>
</TS>
