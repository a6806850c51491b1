<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
<context>
    <name>CsvReader</name>
    <message><source>Die Datei %1 kann nicht geöffnet werden: %2</source><translation>The file %1 cannot be opened: %2</translation></message>
    <message><source>%1 ist keine gewöhnliche Datei</source><translation>%1 is not a regular file</translation></message>
    <message><source>%1, Zeile %2: zu wenig Speicher für die Daten</source><translation>%1, line %2: not enough memory for the data</translation></message>
    <message><source>%1, Zeile %2: Lesefehler: %3</source><translation>%1, line %2: read error: %3</translation></message>
    <message><source>%1, Zeile %2: keine Textzeile (Nullbyte: UTF-16-Text oder Binärdaten)</source><translation>%1, line %2: not a line of text (zero byte: UTF-16 text or binary data)</translation></message>
    <message><source>%1, Zeile %2: die Zeile ist länger als %3 Zeichen</source><translation>%1, line %2: the line is longer than %3 characters</translation></message>
    <message><source>%1, Zeile %2, Spalte %3: „%4“ ist keine endliche Zahl</source><translation>%1, line %2, column %3: "%4" is not a finite number</translation></message>
    <message><source>%1, Zeile %2: ungültiger Zeitstempel „%3“</source><translation>%1, line %2: invalid time stamp "%3"</translation></message>
    <message><source>%1, Zeile %2: mehr als %3 Werte in Spalte %4</source><translation>%1, line %2: more than %3 values in column %4</translation></message>
</context>
</TS>
