<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
<context>
    <name>ValueTable</name>
    <message><source>Name</source><translation>Name</translation></message>
    <message><source>Wert</source><translation>Value</translation></message>
    <message><source>Trend</source><translation>Trend</translation></message>
    <message><source>Farbe</source><translation>Color</translation></message>
    <message><source>Löschen</source><translation>Remove</translation></message>
</context>
<context>
    <name>TrendTable</name>
    <message><source>Links</source><translation>Left</translation></message>
    <message><source>Rechts</source><translation>Right</translation></message>
    <message><source>Obere Grenze</source><translation>Upper limit</translation></message>
    <message><source>Untere Grenze</source><translation>Lower limit</translation></message>
    <message><source>Zeitachse [hh:mm]</source><translation>Time scale [hh:mm]</translation></message>
    <message><source>Historische Daten</source><translation>Historical data</translation></message>
</context>
</TS>
