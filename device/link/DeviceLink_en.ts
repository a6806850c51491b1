<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Background</name>
    <message>
        <source>Gerätetyp = %1</source>
        <translation>Device type = %1</translation>
    </message>
    <message>
        <source>Firmware-Status = %1</source>
        <translation>Firmware status = %1</translation>
    </message>
    <message>
        <source>Firmware-Version = %1.%2.%3.%4</source>
        <translation>Firmware version = %1.%2.%3.%4</translation>
    </message>
    <message>
        <source>Übertragung...</source>
        <translation>Transfer...</translation>
    </message>
    <message>
        <source>Übertragung %1/%2...</source>
        <translation>Transfer %1/%2...</translation>
    </message>
    <message>
        <source>Verbindung...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Verbindungsfehler.</source>
        <translation>Connection error.</translation>
    </message>
    <message>
        <source>Anmeldung...</source>
        <translation>Logging in...</translation>
    </message>
    <message>
        <source>Anmeldefehler.</source>
        <translation>Login error.</translation>
    </message>
    <message>
        <source>Prüfung...</source>
        <translation>Checking...</translation>
    </message>
    <message>
        <source>Speicherfehler.</source>
        <translation>Memory error.</translation>
    </message>
    <message>
        <source>Übertragungsfehler.</source>
        <translation>Transfer error.</translation>
    </message>
    <message>
        <source>Abmeldung...</source>
        <translation>Logging out...</translation>
    </message>
    <message>
        <source>Fehler.</source>
        <translation>Error.</translation>
    </message>
    <message>
        <source>Neustart...</source>
        <translation>Restarting...</translation>
    </message>
    <message>
        <source>Trennung...</source>
        <translation>Disconnecting...</translation>
    </message>
    <message>
        <source>Erfolgreich abgeschlossen.</source>
        <translation>Completed successfully.</translation>
    </message>
    <message>
        <source>Das angeschlossene Gerät wird nicht unterstützt (%1).</source>
        <translation>The connected device is not supported (%1).</translation>
    </message>
    <message>
        <source>Die Daten konnten nicht gelesen werden (%1).</source>
        <translation>The data could not be read (%1).</translation>
    </message>
    <message>
        <source>%1, Zeile %2</source>
        <translation>%1, line %2</translation>
    </message>
    <message>
        <source>Die Datei enthält keine Firmware-Daten.</source>
        <translation>The file holds no firmware data.</translation>
    </message>
    <message>
        <source>Adressbereich = 0x%1...0x%2 (%3)</source>
        <translation>Address range = 0x%1...0x%2 (%3)</translation>
    </message>
    <message>
        <source>Modus &apos;Bootloader&apos; aktivieren</source>
        <translation>Activating mode &apos;Bootloader&apos;</translation>
    </message>
    <message>
        <source>Fehler bei der Umschaltung.</source>
        <translation>Error while switching.</translation>
    </message>
    <message>
        <source>Warten bis Neustart beendet...</source>
        <translation>Waiting for the restart to finish...</translation>
    </message>
    <message>
        <source>Firmware löschen</source>
        <translation>Erasing firmware</translation>
    </message>
    <message>
        <source>Fehler beim Löschen.</source>
        <translation>Error while erasing.</translation>
    </message>
    <message>
        <source>Warten bis Firmware gelöscht...</source>
        <translation>Waiting until the firmware is erased...</translation>
    </message>
    <message>
        <source>Firmware laden</source>
        <translation>Loading firmware</translation>
    </message>
    <message>
        <source>Fehler beim Schreiben.</source>
        <translation>Error while writing.</translation>
    </message>
    <message>
        <source>Firmware gültig setzen</source>
        <translation>Marking the firmware valid</translation>
    </message>
    <message>
        <source>Fehler beim Abschließen der Firmware.</source>
        <translation>Error while finishing the firmware.</translation>
    </message>
    <message>
        <source>Modus &apos;Applikation&apos; aktivieren</source>
        <translation>Activating mode &apos;Application&apos;</translation>
    </message>
    <message>
        <source>### Fehler bei der Umschaltung.</source>
        <translation>### Error while switching.</translation>
    </message>
    <message>
        <source>Warten bis Gerät neu gestartet...</source>
        <translation>Waiting for the device to restart...</translation>
    </message>
    <message>
        <source>Firmware erfolgreich geladen.</source>
        <translation>Firmware loaded successfully.</translation>
    </message>
    <message>
        <source>Firmware konnte nicht geladen werden.</source>
        <translation>The firmware could not be loaded.</translation>
    </message>
    <message>
        <source>Programm anhalten</source>
        <translation>Stopping the program</translation>
    </message>
    <message>
        <source>Lösche Speicherplatz...</source>
        <translation>Erasing memory...</translation>
    </message>
    <message>
        <source>Aktiviere Speicherplatz...</source>
        <translation>Activating memory...</translation>
    </message>
    <message>
        <source>Lösche Speicherplatz %1...</source>
        <translation>Erasing memory page %1...</translation>
    </message>
    <message>
        <source>Aktiviere Speicherplatz %1...</source>
        <translation>Activating memory page %1...</translation>
    </message>
    <message>
        <source>Übertragung</source>
        <translation>Transfer</translation>
    </message>
    <message>
        <source>Datei</source>
        <translation>file</translation>
    </message>
    <message>
        <source>Lösche Speicherplatz</source>
        <translation>Erasing memory page</translation>
    </message>
    <message>
        <source>Verzeichnis lesen</source>
        <translation>Reading the directory</translation>
    </message>
    <message>
        <source>Stopp...</source>
        <translation>Stop...</translation>
    </message>
    <message>
        <source>Löschen %1/%2...</source>
        <translation>Erasing %1/%2...</translation>
    </message>
    <message>
        <source>Schreiben...</source>
        <translation>Writing...</translation>
    </message>
    <message>
        <source>Abschließen...</source>
        <translation>Finishing...</translation>
    </message>
    <message>
        <source>Start...</source>
        <translation>Start...</translation>
    </message>
</context>
<context>
    <name>CommunicationDialog</name>
    <message>
        <source>Kommunikation</source>
        <translation>Communication</translation>
    </message>
    <message>
        <source>Adresse:</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>Nur aktive Anschlüsse</source>
        <translation>Active ports only</translation>
    </message>
    <message>
        <source>Simulation</source>
        <translation>Simulation</translation>
    </message>
    <message>
        <source>Simulation (extern)</source>
        <translation>Simulation (external)</translation>
    </message>
    <message>
        <source>Gerät</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Gerät (Front)</source>
        <translation>Device (front)</translation>
    </message>
    <message>
        <source>Kein Gerät gefunden!</source>
        <translation>No device found!</translation>
    </message>
</context>
<context>
    <name>DeviceLink</name>
    <message>
        <source>Restart</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>Gerät neu starten?</source>
        <translation>Restart the device?</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <source>Übertragung</source>
        <translation>Transfer</translation>
    </message>
    <message>
        <source>Meldungen:</source>
        <translation>Messages:</translation>
    </message>
</context>
</TS>
