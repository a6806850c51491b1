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
    <name>HmiLib2::HmiNumPad</name>
    <message>
        <source>Falsches Passwort</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <source>Ungültiges Datum</source>
        <translation>Invalid date</translation>
    </message>
    <message>
        <source>Ungültige Uhrzeit</source>
        <translation>Invalid time</translation>
    </message>
    <message>
        <source>Ungültige Adresse</source>
        <translation>Invalid address</translation>
    </message>
</context>
<context>
    <name>HmiLib2::HmiLevelBox</name>
    <message>
        <source>Anmelden</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Zugangsebene nicht
hinreichend.
Aktuelle Ebene = %1
Erforderliche Ebene = %2
</source>
        <translation>Access level not
sufficient.
Current level = %1
Required level = %2</translation>
    </message>
    <message>
        <source>Passwort (Aktuell = %1)</source>
        <translation>Password (Current = %1)</translation>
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
<context>
    <name>HmiLib2::HmiUserWidget</name>
    <message>
        <source>Passwort</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Auswahl</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Element
ist gesperrt.</source>
        <translation>Element
is locked.</translation>
    </message>
    <message>
        <source>Passwort-Ebene</source>
        <translation>Password level</translation>
    </message>
</context>
<context>
    <name>HmiLib2::HmiProgramSelectWidget</name>
    <message>
        <source>Programm-Editor</source>
        <translation>Programm-Editor</translation>
    </message>
    <message>
        <source>Programmauswahl</source>
        <translation>Program select</translation>
    </message>
    <message>
        <source>Programm</source>
        <translation>Program</translation>
    </message>
</context>
<context>
    <name>HmiLib2::HmiChannelSelectWidget</name>
    <message>
        <source>Programm</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Auswahl</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Kopfdaten</source>
        <translation>Header data</translation>
    </message>
    <message>
        <source>Segmentdaten</source>
        <translation>Segment data</translation>
    </message>
    <message>
        <source>Kanal</source>
        <translation>Channel</translation>
    </message>
</context>
<context>
    <name>HmiLib2::HmiHeaderEditWidget</name>
    <message>
        <source>Programm-Editor</source>
        <translation>Programm-Editor</translation>
    </message>
    <message>
        <source>Kopfdaten Programm </source>
        <translation>Header data program</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
</context>
<context>
    <name>HmiLib2::HmiSegmentEditWidget</name>
    <message>
        <source>Segmentdaten</source>
        <translation>Segment data</translation>
    </message>
    <message>
        <source>Segment</source>
        <translation>Segment</translation>
    </message>
    <message>
        <source>Typ</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Das Schleifen-Segment
kann im Gerät nicht
geändert werden.</source>
        <translation>The loop segment cannot be changed in device.</translation>
    </message>
</context>
<context>
    <name>HmiLib2::HmiPasswordScreen</name>
    <message>
        <source>Aktuelle Ebene</source>
        <translation>Current level</translation>
    </message>
    <message>
        <source>Anmelden</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Abmelden</source>
        <translation>Logout</translation>
    </message>
    <message>
        <source>Passwort</source>
        <translation>Password</translation>
    </message>
</context>
<context>
    <name>HmiLib2::HmiControllerScreen</name>
    <message>
        <source>PV</source>
        <translation>PV</translation>
    </message>
    <message>
        <source>SP</source>
        <translation>SP</translation>
    </message>
    <message>
        <source>AV</source>
        <translation>AV</translation>
    </message>
    <message>
        <source>°C</source>
        <translation>°C</translation>
    </message>
    <message>
        <source>0.0</source>
        <translation>0.0</translation>
    </message>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
    <message>
        <source>OresH</source>
        <translation>OresH</translation>
    </message>
    <message>
        <source>TuH</source>
        <translation>TuH</translation>
    </message>
    <message>
        <source>VmaxH</source>
        <translation>VmaxH</translation>
    </message>
    <message>
        <source>OresC</source>
        <translation>OresC</translation>
    </message>
    <message>
        <source>TuC</source>
        <translation>TuC</translation>
    </message>
    <message>
        <source>VmaxC</source>
        <translation>VmaxC</translation>
    </message>
</context>
<context>
    <name>HmiLib2::HmiAutoScreenQM71_1</name>
    <message>
        <source>Kalibriervoreinstellungen</source>
        <translation>Calibration settings</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Einstellung</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>Kalibrierung</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source> Spannung			:</source>
        <translation> Voltage:</translation>
    </message>
    <message>
        <source> Temperatur	:</source>
        <translation> Temperature:</translation>
    </message>
    <message>
        <source>ENTER</source>
        <translation>ENTER</translation>
    </message>
    <message>
        <source>Spannung
übernehmen</source>
        <translation>Accept
voltage</translation>
    </message>
    <message>
        <source>Temperatur
übernehmen</source>
        <translation>Accept
temperature</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source> Steilheit   :</source>
        <translation> Slope:</translation>
    </message>
    <message>
        <source> Nullpunkt :</source>
        <translation> Zero Point:</translation>
    </message>
    <message>
        <source>Werte
übernehmen</source>
        <translation>Accept
values</translation>
    </message>
    <message>
        <source>Infobildschirmseite 1</source>
        <translation>Information page 1</translation>
    </message>
    <message>
        <source>Infobildschirmseite 2</source>
        <translation>Information page 2</translation>
    </message>
    <message>
        <source>Infobildschirmseite 3</source>
        <translation>Information page 3</translation>
    </message>
    <message>
        <source>Steilheit:
Nullpunkt:</source>
        <translation>Slope:
Zero Point:</translation>
    </message>
    <message>
        <source>Zuletzt Kalibriert am:
Nächste Kalibrierung:</source>
        <translation>Last calibrated:
Next calibration:</translation>
    </message>
    <message>
        <source>
Pufferwert
Puffertemp.
Pufferspannung
Einschwingzeit</source>
        <translation>
Buffer value
Buffer temp.
Buffer voltage
Settling time</translation>
    </message>
    <message>
        <source>Puffer 1</source>
        <translation>Buffer 1</translation>
    </message>
    <message>
        <source>Puffer 2</source>
        <translation>Buffer 2</translation>
    </message>
    <message>
        <source>
pH
°C
mV
sek.</source>
        <translation>
pH
°C
mV
sec.</translation>
    </message>
    <message>
        <source>Zurück</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Weiter</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Kalibrierung fehlt 
 Bitte ausführen</source>
        <translation>No calibration 
Please execute</translation>
    </message>
    <message>
        <source>Nächste Kalibrierung in:
</source>
        <translation>Next calibration in:
</translation>
    </message>
    <message>
        <source>Kalibrierung abgebrochen</source>
        <translation>Calibration cancelled</translation>
    </message>
    <message>
        <source>Parametrierung Falsch 
 Zwei gleiche Puffer gewählt</source>
        <translation>Parameterization Wrong 
Two identical buffers selected</translation>
    </message>
    <message>
        <source>Signal unstabil
 Manuelles Fortsetzen mit ENTER</source>
        <translation>Signal unstable
Continue manually with ENTER</translation>
    </message>
    <message>
        <source>Kalibriertemperatur für gewählten 
 Puffer zu klein/hoch</source>
        <translation>Calibration temperature for selected
buffer too small/high</translation>
    </message>
    <message>
        <source>Temperatur nicht konstant
 Fortsetzen mit ENTER</source>
        <translation>Temperature unstable
Continue with ENTER</translation>
    </message>
    <message>
        <source>Kalibierung gestartet</source>
        <translation>Calibration started</translation>
    </message>
    <message>
        <source>Spannung wird ermittelt
 </source>
        <translation>Measurement of voltage
 </translation>
    </message>
    <message>
        <source>Temperatur wird ermittelt 
 </source>
        <translation>Measurement of temperatur 
 </translation>
    </message>
    <message>
        <source>Kalibierung erfolgreich</source>
        <translation>Calibration successful</translation>
    </message>
    <message>
        <source>Sensor in 1. PH4-Puffer eintauchen
 und mit ENTER bestätigen</source>
        <translation>Insert sensor into 1st PH4 buffer
 and confirm with ENTER</translation>
    </message>
    <message>
        <source>Sensor in 1. PH7-Puffer eintauchen
 und mit ENTER bestätigen</source>
        <translation>Insert sensor into 1st PH7 buffer
 and confirm with ENTER</translation>
    </message>
    <message>
        <source>Sensor in 1. PH10-Puffer eintauchen
 und mit ENTER bestätigen</source>
        <translation>Insert sensor into 1st PH10 buffer
 and confirm with ENTER</translation>
    </message>
    <message>
        <source>Sensor in 2. PH4-Puffer eintauchen
 und mit ENTER bestätigen</source>
        <translation>Insert sensor into 2nd PH4 buffer
 and confirm with ENTER</translation>
    </message>
    <message>
        <source>Sensor in 2. PH7-Puffer eintauchen
 und mit ENTER bestätigen</source>
        <translation>Insert sensor into 2nd PH7 buffer
 and confirm with ENTER</translation>
    </message>
    <message>
        <source>Sensor in 2. PH10-Puffer eintauchen
 und mit ENTER bestätigen</source>
        <translation>Insert sensor into 2nd PH10 buffer
 and confirm with ENTER</translation>
    </message>
    <message>
        <source>Sensor in 1. Puffer eintauchen 
 und mit ENTER bestätigen</source>
        <translation>Insert sensor into 1st buffer 
 and confirm with ENTER</translation>
    </message>
    <message>
        <source>Sensor in 2. Puffer eintauchen 
 und mit ENTER bestätigen</source>
        <translation>Insert sensor into 2nd buffer 
 and confirm with ENTER</translation>
    </message>
    <message>
        <source>Messung unsicher 
 Abweichung  &gt; pH1.0</source>
        <translation>Measurement unsafe 
 deviation &gt; pH1.0</translation>
    </message>
    <message>
        <source>Messung unsicher 
 Abweichung  &gt; 10mV/pH</source>
        <translation>Measurement unsafe 
 deviation &gt; 10mV/pH</translation>
    </message>
    <message>
        <source>Messung unsicher 
 Abweichung in Steilheit und Nullpunkt</source>
        <translation>Measurement unsafe 
 Deviation in slope and zero point</translation>
    </message>
    <message>
        <source>Messkette unbrauchbar 
 Abweichung &gt; pH2.0</source>
        <translation>Sensor unusable 
 deviation &gt; pH2.0</translation>
    </message>
    <message>
        <source>Messkette unbrauchbar 
 Abweichung &gt;  30mV/pH</source>
        <translation>Sensor unusable 
 deviation &gt; 30mV/pH</translation>
    </message>
    <message>
        <source>Messkette unbrauchbar 
 Abweichung in Steilheit und Nullpunkt</source>
        <translation>Sensor unusable 
 Deviation in slope and zero point</translation>
    </message>
    <message>
        <source>Unbekannter Fehler 
Mit ENTER zurücksetzen</source>
        <translation>Unknown error 
Reset with ENTER</translation>
    </message>
    <message>
        <source>Keine Verbindung am
Eingang &apos;mAmp&apos; erkannt.</source>
        <translation>No connection on
Input &apos;mAmp&apos; detected.</translation>
    </message>
    <message>
        <source>Kalibriervorgang Puffer pH4</source>
        <translation>Calibration procedure buffer pH4</translation>
    </message>
    <message>
        <source>Kalibriervorgang Puffer pH7</source>
        <translation>Calibration procedure buffer pH7</translation>
    </message>
    <message>
        <source>Kalibriervorgang Puffer pH10</source>
        <translation>Calibration procedure buffer pH10</translation>
    </message>
    <message>
        <source>Kalibriervorgang 1. Puffer</source>
        <translation>Calibration procedure 1st buffer</translation>
    </message>
    <message>
        <source>Kalibriervorgang 2. Puffer</source>
        <translation>Calibration procedure 2nd buffer</translation>
    </message>
    <message>
        <source>Warnungmeldung</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Fehlermeldung</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Erste Puffer Temp. in °C:</source>
        <translation>First buffer temp. in °C:</translation>
    </message>
    <message>
        <source>Zweite Puffer Temp. in °C:</source>
        <translation>Second buffer temp. in °C:</translation>
    </message>
    <message>
        <source>PH4-Puffer Temp. in °C:</source>
        <translation>PH4 buffer temp. in °C:</translation>
    </message>
    <message>
        <source>PH7-Puffer Temp. in °C:</source>
        <translation>PH7 buffer temp. in °C:</translation>
    </message>
    <message>
        <source>PH10-Puffer Temp. in °C:</source>
        <translation>PH10 buffer temp. in °C:</translation>
    </message>
    <message>
        <source>Puffer-Wert [pH] bei </source>
        <translation>Buffer value [pH] at </translation>
    </message>
    <message>
        <source>Steilheit in mV/pH:</source>
        <translation>Slope in mV/pH:</translation>
    </message>
    <message>
        <source>Nullpunkt in pH:</source>
        <translation>Zero Point in pH:</translation>
    </message>
    <message>
        <source>Temperaturmessung
</source>
        <translation>Temperature reading
</translation>
    </message>
    <message>
        <source>Manuell
</source>
        <translation>Manually
</translation>
    </message>
    <message>
        <source>Kalibrierart
</source>
        <translation>Calibration type
</translation>
    </message>
    <message>
        <source>Kalibrierung
</source>
        <translation>Calibration
</translation>
    </message>
    <message>
        <source>Dateneingabe
</source>
        <translation>Data input
</translation>
    </message>
    <message>
        <source>1/ 2 Punkt Kalibrierung
</source>
        <translation>1/ 2 point calibration
</translation>
    </message>
    <message>
        <source>1 Punkt
</source>
        <translation>1 Point
</translation>
    </message>
    <message>
        <source>2 Punkt
</source>
        <translation>2 Point
</translation>
    </message>
    <message>
        <source>Puffersatz
</source>
        <translation>Buffer set
</translation>
    </message>
    <message>
        <source>Puffereingabe
</source>
        <translation>Buffer input
</translation>
    </message>
    <message>
        <source>Puffer 1
</source>
        <translation>Buffer 1
</translation>
    </message>
    <message>
        <source>Zuletzt Kalibriert am:
</source>
        <translation>Last calibrated:
</translation>
    </message>
    <message>
        <source>Kalibrierintervall abgelaufen 
 Bitte neu Kalibrieren</source>
        <translation>Calibration interval expired 
 Please recalibrate</translation>
    </message>
    <message>
        <source> Tag</source>
        <translation> Day</translation>
    </message>
    <message>
        <source> Tagen</source>
        <translation> Days</translation>
    </message>
    <message>
        <source>Falsches Datum erkannt: </source>
        <translation>Incorrect date detected: </translation>
    </message>
    <message>
        <source>
 Zuletzt Kalibriert wurde am: </source>
        <translation>
 Last calibration was on: </translation>
    </message>
    <message>
        <source>   °C </source>
        <translation>   °C </translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>-
</source>
        <translation>-
</translation>
    </message>
    <message>
        <source>Sensor
</source>
        <translation>Sensor
</translation>
    </message>
    <message>
        <source>Quelb Group
</source>
        <translation>Quelb Group
</translation>
    </message>
    <message>
        <source>WTW
</source>
        <translation>WTW
</translation>
    </message>
    <message>
        <source>Schott
</source>
        <translation>Schott
</translation>
    </message>
    <message>
        <source>Ingold
</source>
        <translation>Ingold
</translation>
    </message>
    <message>
        <source>DIN19266
</source>
        <translation>DIN19266
</translation>
    </message>
    <message>
        <source>pH4
</source>
        <translation>pH4
</translation>
    </message>
    <message>
        <source>pH7
</source>
        <translation>pH7
</translation>
    </message>
    <message>
        <source>pH10
</source>
        <translation>pH10
</translation>
    </message>
    <message>
        <source>pH4</source>
        <translation>pH4</translation>
    </message>
    <message>
        <source>pH7</source>
        <translation>pH7</translation>
    </message>
    <message>
        <source>pH10</source>
        <translation>pH10</translation>
    </message>
</context>
<context>
    <name>HmiLib2::Prog3Names</name>
    <message>
        <source>Programmname</source>
        <translation>Program name</translation>
    </message>
    <message>
        <source>Nummer im Gerät</source>
        <translation>Number in device</translation>
    </message>
    <message>
        <source>Anzahl Zyklen</source>
        <translation>Number of cycles</translation>
    </message>
    <message>
        <source>Folgeprogramm</source>
        <translation>Follow program</translation>
    </message>
    <message>
        <source>Synchron-Modus</source>
        <translation>Synchron mode</translation>
    </message>
    <message>
        <source>Reset-Modus</source>
        <translation>Reset mode</translation>
    </message>
    <message>
        <source>Such-Modus</source>
        <translation>Search mode</translation>
    </message>
    <message>
        <source>Wiederanlauf-Modus</source>
        <translation>Recovery mode</translation>
    </message>
    <message>
        <source>Wiederanlauf-Zeit</source>
        <translation>Recovery time</translation>
    </message>
    <message>
        <source>Aktion am Programmende</source>
        <translation>Action at program end</translation>
    </message>
    <message>
        <source>Anzahl Kanäle</source>
        <translation>Number of channels</translation>
    </message>
    <message>
        <source>Kanalname</source>
        <translation>Channel name</translation>
    </message>
    <message>
        <source>Segmentname</source>
        <translation>Segment name</translation>
    </message>
    <message>
        <source>Segmenttyp</source>
        <translation>Segment type</translation>
    </message>
    <message>
        <source>Sollwert</source>
        <translation>Setpoint</translation>
    </message>
    <message>
        <source>Zeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Steigung [1/min]</source>
        <translation>Rate [1/min]</translation>
    </message>
    <message>
        <source>Steuerspuren</source>
        <translation>Control tracks</translation>
    </message>
    <message>
        <source>PID-Parametersatz</source>
        <translation>PID parameter set</translation>
    </message>
    <message>
        <source>Bandbreite unten</source>
        <translation>Bandwith lower</translation>
    </message>
    <message>
        <source>Bandbreite oben</source>
        <translation>Bandwidth upper</translation>
    </message>
    <message>
        <source>Schleifen-Segment</source>
        <translation>Loop segment</translation>
    </message>
    <message>
        <source>Schleifen-Durchläufe</source>
        <translation>Loop count</translation>
    </message>
    <message>
        <source>Nicht synchron</source>
        <translation>Not synchron</translation>
    </message>
    <message>
        <source>Segment</source>
        <translation>Segment</translation>
    </message>
    <message>
        <source>Sollwert Reset</source>
        <translation>Setpoint reset</translation>
    </message>
    <message>
        <source>Sollwert Regler</source>
        <translation>Setpoint controller</translation>
    </message>
    <message>
        <source>Nicht suchen</source>
        <translation>No search</translation>
    </message>
    <message>
        <source>Programm</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Regler aus</source>
        <translation>Controller off</translation>
    </message>
    <message>
        <source>Reglersollwert</source>
        <translation>Controller setpoint</translation>
    </message>
    <message>
        <source>Programm-Neustart</source>
        <translation>Program restart</translation>
    </message>
    <message>
        <source>Halten</source>
        <translation>Hold</translation>
    </message>
    <message>
        <source>Fortsetzen</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Segment suchen</source>
        <translation>Search segment</translation>
    </message>
    <message>
        <source>Programm suchen</source>
        <translation>Search program</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Rampe</source>
        <translation>Ramp</translation>
    </message>
    <message>
        <source>Sprung</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Warten</source>
        <translation>Wait</translation>
    </message>
    <message>
        <source>Schleife</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>Ende</source>
        <translation>End</translation>
    </message>
</context>
<context>
    <name>HmiLib2::HmiProgramScreen</name>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
    <message>
        <source>00T00:00:00</source>
        <translation>00T00:00:00</translation>
    </message>
    <message>
        <source>/</source>
        <translation>/</translation>
    </message>
    <message>
        <source>Segment 000 / 000</source>
        <translation>Segment 000 / 000</translation>
    </message>
</context>
<context>
    <name>HmiLib2::HmiAutoScreenProg1</name>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
</context>
<context>
    <name>HmiLib2::HmiAutoScreenProg3</name>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
    <message>
        <source>Kanal 0</source>
        <translation>Channel 0</translation>
    </message>
</context>
<context>
    <name>HmiLib2::HmiAutoScreenTrend</name>
    <message>
        <source>Kanal 1</source>
        <translation>Channel 1</translation>
    </message>
    <message>
        <source>Kanal 2</source>
        <translation>Channel 2</translation>
    </message>
    <message>
        <source>Kanal 3</source>
        <translation>Channel 3</translation>
    </message>
    <message>
        <source>Kanal 4</source>
        <translation>Channel 4</translation>
    </message>
</context>
<context>
    <name>HmiLib2::HmiAutoScreenQM71_2</name>
    <message>
        <source>Aktueller Messwert:</source>
        <translation>Current value:</translation>
    </message>
    <message>
        <source>Angegebene
Redox-Prüflösung:</source>
        <translation>Specified
redox test solution:</translation>
    </message>
    <message>
        <source>Ermittelter Offset:</source>
        <translation>Offset found:</translation>
    </message>
    <message>
        <source>Offset
Speichern</source>
        <translation>Save
offset</translation>
    </message>
    <message>
        <source>Einstellung</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Prüflösung
Eingabe</source>
        <translation>Enter test
solution</translation>
    </message>
    <message>
        <source>Offset gesichert.</source>
        <translation>Offset saved.</translation>
    </message>
    <message>
        <source>Messlösung 1</source>
        <translation>Test solution 1</translation>
    </message>
    <message>
        <source>Messlösung 2</source>
        <translation>Test solution 2</translation>
    </message>
    <message>
        <source>Messwert 1
Übernehmen</source>
        <translation>Take
value 1</translation>
    </message>
    <message>
        <source>Messwert 2
Übernehmen</source>
        <translation>Take
value 2</translation>
    </message>
    <message>
        <source>Konzentration
1 in %</source>
        <translation>Concentration
1 in %</translation>
    </message>
    <message>
        <source>Konzentration
2 in %</source>
        <translation>Concentration
2 in %</translation>
    </message>
    <message>
        <source>Messwert gesichert.</source>
        <translation>Value saved.</translation>
    </message>
    <message>
        <source>Keine Verbindung am
Eingang &apos;mAmp&apos; erkannt.</source>
        <translation>No signal found at
input &apos;mAmp&apos;.</translation>
    </message>
    <message>
        <source>Redox-Prüflösung in mV</source>
        <translation>Redox test solution in mV</translation>
    </message>
    <message>
        <source>% für Messwert 1: </source>
        <translation>% for value 1: </translation>
    </message>
    <message>
        <source>% für Messwert 2: </source>
        <translation>% for value 2: </translation>
    </message>
</context>
</TS>
