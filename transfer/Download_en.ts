<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>VmInfoDialog</name>
    <message>
        <source>Info vom Gerät</source>
        <translation>Info from device</translation>
    </message>
    <message>
        <source>Gerätetyp: %1</source>
        <translation>Device type: %1</translation>
    </message>
    <message>
        <source>Firmware: %1.%2.%3.%4</source>
        <translation>Firmware: %1.%2.%3.%4</translation>
    </message>
    <message>
        <source>Betriebssystem: %1</source>
        <translation>Operating system: %1</translation>
    </message>
    <message>
        <source>Temperatur: %1 °C</source>
        <translation>Temperature: %1 °C</translation>
    </message>
    <message>
        <source>Freier Speicher: %1 KiB</source>
        <translation>Free memory: %1 KiB</translation>
    </message>
    <message>
        <source>Steckplatz %1: Karte %2</source>
        <translation>Slot %1: card %2</translation>
    </message>
    <message>
        <source>Netzwerk:</source>
        <translation>Network:</translation>
    </message>
    <message>
        <source>Speicher: %1 Seiten zu %2 Bytes</source>
        <translation>Storage: %1 pages of %2 bytes</translation>
    </message>
    <message>
        <source>Debug läuft.</source>
        <translation>Debugging is running.</translation>
    </message>
    <message>
        <source>Kein Netzwerk gefunden.</source>
        <translation>No network found.</translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>Passwort</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Das Gerät ist durch ein Passwort geschützt.</source>
        <translation>The device is protected by a password.</translation>
    </message>
    <message>
        <source>Bisheriges Passwort:</source>
        <translation>Current password:</translation>
    </message>
    <message>
        <source>Passwort:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Wiederholung:</source>
        <translation>Repeat:</translation>
    </message>
    <message>
        <source>Die Passwörter stimmen nicht überein.</source>
        <translation>The passwords do not match.</translation>
    </message>
    <message>
        <source>Verbindungsfehler</source>
        <translation>Connection error</translation>
    </message>
    <message>
        <source>Das bisherige Passwort ist falsch.</source>
        <translation>The current password is wrong.</translation>
    </message>
    <message>
        <source>Das Gerät hat das Passwort nicht angenommen.</source>
        <translation>The device did not accept the password.</translation>
    </message>
</context>
<context>
    <name>VmParaDatDialog</name>
    <message>
        <source>Geräteparameter</source>
        <translation>Device parameters</translation>
    </message>
    <message>
        <source>Block</source>
        <translation>Block</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Wert</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Kein Projekt vorhanden.</source>
        <translation>No project available.</translation>
    </message>
    <message>
        <source>Kommunikation</source>
        <translation>Communication</translation>
    </message>
    <message>
        <source>Verbindungsfehler</source>
        <translation>Connection error</translation>
    </message>
    <message>
        <source>Nicht alle Parameter konnten vom Gerät gelesen werden.</source>
        <translation>Not all parameters could be read from the device.</translation>
    </message>
    <message>
        <source>Der Wert &quot;%1&quot; von %2 ist keine Zahl.</source>
        <translation>The value &quot;%1&quot; of %2 is not a number.</translation>
    </message>
    <message>
        <source>Die Parameter konnten nicht zum Gerät gesendet werden.</source>
        <translation>The parameters could not be sent to the device.</translation>
    </message>
</context>
</TS>
