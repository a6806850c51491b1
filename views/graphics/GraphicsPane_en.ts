<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>GraphScene</name>
    <message>
        <source>Neuer Strukturblock</source>
        <translation>New structure block</translation>
    </message>
</context>
</TS>
