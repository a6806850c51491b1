<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
<context>
    <name>ProgressDialog</name>
    <message><source>Laden</source><translation>Load</translation></message>
    <message><source>Meldungen:</source><translation>Messages:</translation></message>
</context>
</TS>
