<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
<context>
    <name>HmiLib2::HmiMessageBox</name>
    <message>
        <source>Ja</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>No</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>HmiLib2::HmiAlarmState</name>
    <message>
        <source>Quittieren?</source>
        <translation>Acknowledge?</translation>
    </message>
</context>
<context>
    <name>HmiLib2::HmiInfoScreen</name>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Base Software</source>
        <translation>Base Software</translation>
    </message>
    <message>
        <source>Kein Netzwerk gefunden.</source>
        <translation>No network found.</translation>
    </message>
</context>
<context>
    <name>HmiLib2::HmiUsbConfirmWidget</name>
    <message>
        <source>Ja</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Auf dem angeschlossenen USB-Stick wurde eine Firmware gefunden.
Soll die Firmware geladen werden?</source>
        <translation>A firmware was found on the connected USB stick.
Shall the firmware be loaded?</translation>
    </message>
    <message>
        <source>Auf dem angeschlossenen USB-Stick wurde ein Projekt gefunden.
Soll das Projekt geladen werden?</source>
        <translation>A project was found on the connected USB stick.
Shall the project be loaded?</translation>
    </message>
</context>
</TS>
