<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Welcome</name>
    <message>
        <source>&lt;a href=&quot;new&quot;&gt;Neues Projekt&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;new&quot;&gt;New Project&lt;/a&gt;</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;open&quot;&gt;Projekt öffnen&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;open&quot;&gt;Open Project&lt;/a&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;dataFromDevice&quot;&gt;&lt;span style=&quot; text-decoration: underline; color:#0000ff;&quot;&gt;Daten vom Gerät&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;dataFromDevice&quot;&gt;&lt;span style=&quot; text-decoration: underline; color:#0000ff;&quot;&gt;Data from device&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Letzte Projekte</source>
        <translation>Recently Opened Projects</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
</context>
</TS>
