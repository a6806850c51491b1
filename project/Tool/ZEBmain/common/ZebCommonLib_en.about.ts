<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Info</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Version x.x.xxx</source>
        <translation>Version x.x.xxx</translation>
    </message>
    <message>
        <source>Alle Rechte vorbehalten.</source>
        <translation>All rights reserved.</translation>
    </message>
    <message>
        <source>ZEB - Data Viewer</source>
        <translation>ZEB - Data Viewer</translation>
    </message>
    <message>
        <source>Pimrode Zulvak electronics GmbH</source>
        <translation>Pimrode Zulvak electronics GmbH</translation>
    </message>
    <message>
        <source>Version </source>
        <translation>Version </translation>
    </message>
</context>
</TS>
