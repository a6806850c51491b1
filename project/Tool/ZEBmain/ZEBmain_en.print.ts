<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Printer</name>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Seite</source>
        <translation>Page</translation>
    </message>
</context>
<context>
    <name>DialogPrinter</name>
    <message>
        <source>Drucken</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Ausrichtung</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>Hochformat</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>Querformat</source>
        <translation>Landscape</translation>
    </message>
    <message>
        <source>Kopftext</source>
        <translation>Header text</translation>
    </message>
    <message>
        <source>Fußtext</source>
        <translation>Footer text</translation>
    </message>
    <message>
        <source>Links</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Mitte</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>Rechts</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Auswahl</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Projektinfo</source>
        <translation>Project info</translation>
    </message>
    <message>
        <source>Grafik</source>
        <translation>Graphics</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Seite</source>
        <translation>Page</translation>
    </message>
</context>
<context>
    <name>DialogPrinterSelect</name>
    <message>
        <source>Blockauswahl</source>
        <translation>Block selection</translation>
    </message>
</context>
<context>
    <name>MainWindowUI</name>
    <message>
        <source>Textdatei</source>
        <translation>Text file</translation>
    </message>
    <message>
        <source>Textdateien (*.txt);;Alle Dateien (*.*)</source>
        <translation>Text files (*.txt);;All files (*.*)</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Export beendet.</source>
        <translation>Export finished.</translation>
    </message>
    <message>
        <source>Export fehlgeschlagen.</source>
        <translation>Export failed.</translation>
    </message>
    <message>
        <source>Binärdatei</source>
        <translation>Binary file</translation>
    </message>
    <message>
        <source>Binärdateien (*.bin);;Alle Dateien (*.*)</source>
        <translation>Binary files (*.bin);;All files (*.*)</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Import beendet.</source>
        <translation>Import finished.</translation>
    </message>
    <message>
        <source>Import fehlgeschlagen.</source>
        <translation>Import failed.</translation>
    </message>
    <message>
        <source>PDF-Datei</source>
        <translation>PDF file</translation>
    </message>
    <message>
        <source>PDF-Dateien (*.pdf);;Alle Dateien (*.*)</source>
        <translation>PDF files (*.pdf);;All files (*.*)</translation>
    </message>
    <message>
        <source>Fehler bei der Erstellung der PDF-Datei.</source>
        <translation>Error creating the PDF file.</translation>
    </message>
</context>
</TS>
