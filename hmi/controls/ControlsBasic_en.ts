<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
<context>
    <name>HmiLibrary</name>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Auswahl</source>
        <translation>Selector</translation>
    </message>
    <message>
        <source>Button</source>
        <translation>Button</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>Switch</translation>
    </message>
    <message>
        <source>Bargraph</source>
        <translation>Bargraph</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>Display2</source>
        <translation>Display2</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Picture</translation>
    </message>
</context>
<context>
    <name>HmcText</name>
    <message>
        <source>Eigenschaften</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Breite</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Höhe</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Aussehen</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Ausrichtung</source>
        <translation>Alignment</translation>
    </message>
    <message>
        <source>linksbündig</source>
        <translation>left align</translation>
    </message>
    <message>
        <source>zentriert</source>
        <translation>centered</translation>
    </message>
    <message>
        <source>rechtsbündig</source>
        <translation>right align</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Farbe</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Hintergrund</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Rahmen</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>Eingänge</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>Unsichtbar</source>
        <translation>Invisible</translation>
    </message>
</context>
<context>
    <name>HmcButton</name>
    <message>
        <source>Eigenschaften</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Breite</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Höhe</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Aussehen</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Taster</source>
        <translation>Button</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Zustand 1</source>
        <translation>State 1</translation>
    </message>
    <message>
        <source>Farbe</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Hintergrund</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Rahmen</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>Bild</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>Zustand 2</source>
        <translation>State 2</translation>
    </message>
    <message>
        <source>Zugangskontrolle</source>
        <translation>Access control</translation>
    </message>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
    <message>
        <source>Ebene 1</source>
        <translation>Level 1</translation>
    </message>
    <message>
        <source>Ebene 2</source>
        <translation>Level 2</translation>
    </message>
    <message>
        <source>Ebene 3</source>
        <translation>Level 3</translation>
    </message>
    <message>
        <source>Eingänge</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>Unsichtbar</source>
        <translation>Invisible</translation>
    </message>
    <message>
        <source>Blockiert</source>
        <translation>Blocked</translation>
    </message>
    <message>
        <source>Ausgänge</source>
        <translation>Outputs</translation>
    </message>
    <message>
        <source>Zustand</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Bildschirm</source>
        <translation>Screen</translation>
    </message>
    <message>
        <source>Zugangskontrolle2</source>
        <translation>Access control 2</translation>
    </message>
</context>
<context>
    <name>HmcSwitch</name>
    <message>
        <source>Eigenschaften</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Breite</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Höhe</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Aussehen</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Schalter</source>
        <translation>Switch</translation>
    </message>
    <message>
        <source>Zustand 1</source>
        <translation>State 1</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>aus</source>
        <translation>off</translation>
    </message>
    <message>
        <source>Farbe</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Hintergrund</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Rahmen</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>Bild</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>Zustand 2</source>
        <translation>State 2</translation>
    </message>
    <message>
        <source>ein</source>
        <translation>on</translation>
    </message>
    <message>
        <source>Eingänge</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>Unsichtbar</source>
        <translation>Invisible</translation>
    </message>
    <message>
        <source>Blockiert</source>
        <translation>Blocked</translation>
    </message>
    <message>
        <source>Ausgänge</source>
        <translation>Outputs</translation>
    </message>
    <message>
        <source>Zustand</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Zugangskontr. 2</source>
        <translation>Access control 2</translation>
    </message>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
    <message>
        <source>Ebene 1</source>
        <translation>Level 1</translation>
    </message>
    <message>
        <source>Ebene 2</source>
        <translation>Level 2</translation>
    </message>
    <message>
        <source>Ebene 3</source>
        <translation>Level 3</translation>
    </message>
</context>
<context>
    <name>HmcDisplay</name>
    <message>
        <source>Eigenschaften</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Breite</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Höhe</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Aussehen</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Ausrichtung</source>
        <translation>Alignment</translation>
    </message>
    <message>
        <source>linksbündig</source>
        <translation>left align</translation>
    </message>
    <message>
        <source>zentriert</source>
        <translation>centered</translation>
    </message>
    <message>
        <source>rechtsbündig</source>
        <translation>right align</translation>
    </message>
    <message>
        <source>Anzeige</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>Zustand 1</source>
        <translation>State 1</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>%.1f</source>
        <translation>%.1f</translation>
    </message>
    <message>
        <source>Farbe</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Hintergrund</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Rahmen</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>Zustand 2</source>
        <translation>State 2</translation>
    </message>
    <message>
        <source>Eingänge</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>Unsichtbar</source>
        <translation>Invisible</translation>
    </message>
    <message>
        <source>Zustand</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Textvariable</source>
        <translation>Text variable</translation>
    </message>
</context>
<context>
    <name>HmcDisplay2</name>
    <message>
        <source>Eigenschaften</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Breite</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Höhe</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Aussehen</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Ausrichtung</source>
        <translation>Alignment</translation>
    </message>
    <message>
        <source>linksbündig</source>
        <translation>left align</translation>
    </message>
    <message>
        <source>zentriert</source>
        <translation>centered</translation>
    </message>
    <message>
        <source>rechtsbündig</source>
        <translation>right align</translation>
    </message>
    <message>
        <source>Anzeige 2</source>
        <translation>Display 2</translation>
    </message>
    <message>
        <source>Zustand 1</source>
        <translation>State 1</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>%.1f</source>
        <translation>%.1f</translation>
    </message>
    <message>
        <source>Farbe</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Hintergrund</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Rahmen</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>Bild</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>Zustand 2</source>
        <translation>State 2</translation>
    </message>
    <message>
        <source>Zustand 3</source>
        <translation>State 3</translation>
    </message>
    <message>
        <source>ein</source>
        <translation>on</translation>
    </message>
    <message>
        <source>Zustand 4</source>
        <translation>State 4</translation>
    </message>
    <message>
        <source>Zugangskontrolle</source>
        <translation>Access control</translation>
    </message>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
    <message>
        <source>Ebene 1</source>
        <translation>Level 1</translation>
    </message>
    <message>
        <source>Ebene 2</source>
        <translation>Level 2</translation>
    </message>
    <message>
        <source>Ebene 3</source>
        <translation>Level 3</translation>
    </message>
    <message>
        <source>Zugangskontrolle2</source>
        <translation>Access control 2</translation>
    </message>
    <message>
        <source>Eingänge</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>Unsichtbar</source>
        <translation>Invisible</translation>
    </message>
    <message>
        <source>Blockiert</source>
        <translation>Blocked</translation>
    </message>
    <message>
        <source>Zustand</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Textvariable</source>
        <translation>Text variable</translation>
    </message>
    <message>
        <source>Ausgänge</source>
        <translation>Outputs</translation>
    </message>
    <message>
        <source>Bildschirm</source>
        <translation>Screen</translation>
    </message>
</context>
<context>
    <name>HmcEditor</name>
    <message>
        <source>Eigenschaften</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Breite</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Höhe</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Aussehen</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Ausrichtung</source>
        <translation>Alignment</translation>
    </message>
    <message>
        <source>linksbündig</source>
        <translation>left align</translation>
    </message>
    <message>
        <source>zentriert</source>
        <translation>centered</translation>
    </message>
    <message>
        <source>rechtsbündig</source>
        <translation>right align</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>%.1f</source>
        <translation>%.1f</translation>
    </message>
    <message>
        <source>Farbe</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Hintergrund</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Rahmen</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Eingänge</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>Unsichtbar</source>
        <translation>Invisible</translation>
    </message>
    <message>
        <source>Blockiert</source>
        <translation>Blocked</translation>
    </message>
    <message>
        <source>Ausgänge</source>
        <translation>Outputs</translation>
    </message>
    <message>
        <source>Variable</source>
        <translation>Variable</translation>
    </message>
    <message>
        <source>Zugangskontr. 2</source>
        <translation>Access control 2</translation>
    </message>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
    <message>
        <source>Ebene 1</source>
        <translation>Level 1</translation>
    </message>
    <message>
        <source>Ebene 2</source>
        <translation>Level 2</translation>
    </message>
    <message>
        <source>Ebene 3</source>
        <translation>Level 3</translation>
    </message>
</context>
<context>
    <name>HmcSelect</name>
    <message>
        <source>Eigenschaften</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Breite</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Höhe</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Aussehen</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Ausrichtung</source>
        <translation>Alignment</translation>
    </message>
    <message>
        <source>linksbündig</source>
        <translation>left align</translation>
    </message>
    <message>
        <source>zentriert</source>
        <translation>centered</translation>
    </message>
    <message>
        <source>rechtsbündig</source>
        <translation>right align</translation>
    </message>
    <message>
        <source>Farbe</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Hintergrund</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Rahmen</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>Daten</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Liste</source>
        <translation>List</translation>
    </message>
    <message>
        <source>1=Wert 1;2=Wert 2</source>
        <translation>1=Value 1;2=Value 2</translation>
    </message>
    <message>
        <source>Eingänge</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>Unsichtbar</source>
        <translation>Invisible</translation>
    </message>
    <message>
        <source>Blockiert</source>
        <translation>Blocked</translation>
    </message>
    <message>
        <source>Variable</source>
        <translation>Variable</translation>
    </message>
    <message>
        <source>Zugangskontr. 2</source>
        <translation>Access control 2</translation>
    </message>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
    <message>
        <source>Ebene 1</source>
        <translation>Level 1</translation>
    </message>
    <message>
        <source>Ebene 2</source>
        <translation>Level 2</translation>
    </message>
    <message>
        <source>Ebene 3</source>
        <translation>Level 3</translation>
    </message>
</context>
<context>
    <name>HmcBargraph</name>
    <message>
        <source>Eigenschaften</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Breite</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Höhe</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Bargraph</source>
        <translation>Bar graph</translation>
    </message>
    <message>
        <source>Aussehen</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Ausrichtung</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>horizontal</source>
        <translation>horizontal</translation>
    </message>
    <message>
        <source>vertikal</source>
        <translation>vertical</translation>
    </message>
    <message>
        <source>Farbe</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Hintergrund</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Rahmen</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>Startmarkierung</source>
        <translation>Start marker</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Startwert</source>
        <translation>Start value</translation>
    </message>
    <message>
        <source>Eingänge</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>Unsichtbar</source>
        <translation>Invisible</translation>
    </message>
    <message>
        <source>Blockiert</source>
        <translation>Blocked</translation>
    </message>
    <message>
        <source>Wert</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Ausgänge</source>
        <translation>Outputs</translation>
    </message>
    <message>
        <source>Zustand</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Zugangskontr. 2</source>
        <translation>Access control 2</translation>
    </message>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
    <message>
        <source>Ebene 1</source>
        <translation>Level 1</translation>
    </message>
    <message>
        <source>Ebene 2</source>
        <translation>Level 2</translation>
    </message>
    <message>
        <source>Ebene 3</source>
        <translation>Level 3</translation>
    </message>
</context>
<context>
    <name>HmcShape</name>
    <message>
        <source>Eigenschaften</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Breite</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Höhe</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Shape</translation>
    </message>
    <message>
        <source>Aussehen</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Rechteck</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>Abgerundetes Rechteck</source>
        <translation>Rounded rectangle</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>Zustand 1</source>
        <translation>State 1</translation>
    </message>
    <message>
        <source>Farbe</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Rahmen</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>Zustand 2</source>
        <translation>State 2</translation>
    </message>
    <message>
        <source>Eingänge</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>Unsichtbar</source>
        <translation>Invisible</translation>
    </message>
    <message>
        <source>Blockiert</source>
        <translation>Blocked</translation>
    </message>
    <message>
        <source>Zustand</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Ausgänge</source>
        <translation>Outputs</translation>
    </message>
    <message>
        <source>Zugangskontr. 2</source>
        <translation>Access control 2</translation>
    </message>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
    <message>
        <source>Ebene 1</source>
        <translation>Level 1</translation>
    </message>
    <message>
        <source>Ebene 2</source>
        <translation>Level 2</translation>
    </message>
    <message>
        <source>Ebene 3</source>
        <translation>Level 3</translation>
    </message>
</context>
<context>
    <name>HmcPicture</name>
    <message>
        <source>Eigenschaften</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Breite</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Höhe</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Bild</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>Aussehen</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Bild 1</source>
        <translation>Picture 1</translation>
    </message>
    <message>
        <source>Bild 2</source>
        <translation>Picture 2</translation>
    </message>
    <message>
        <source>Eingänge</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>Unsichtbar</source>
        <translation>Invisible</translation>
    </message>
    <message>
        <source>Blockiert</source>
        <translation>Blocked</translation>
    </message>
    <message>
        <source>Zustand</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Ausgänge</source>
        <translation>Outputs</translation>
    </message>
    <message>
        <source>Zugangskontr. 2</source>
        <translation>Access control 2</translation>
    </message>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
    <message>
        <source>Ebene 1</source>
        <translation>Level 1</translation>
    </message>
    <message>
        <source>Ebene 2</source>
        <translation>Level 2</translation>
    </message>
    <message>
        <source>Ebene 3</source>
        <translation>Level 3</translation>
    </message>
</context>
<context>
    <name>HmcLanguage</name>
    <message>
        <source>Eigenschaften</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Breite</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Höhe</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Aussehen</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Ausrichtung</source>
        <translation>Alignment</translation>
    </message>
    <message>
        <source>linksbündig</source>
        <translation>left align</translation>
    </message>
    <message>
        <source>zentriert</source>
        <translation>centered</translation>
    </message>
    <message>
        <source>rechtsbündig</source>
        <translation>right align</translation>
    </message>
    <message>
        <source>%{LANGUAGE}</source>
        <translation>%{LANGUAGE}</translation>
    </message>
    <message>
        <source>Farbe</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Hintergrund</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Rahmen</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>Eingänge</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>Unsichtbar</source>
        <translation>Invisible</translation>
    </message>
    <message>
        <source>Blockiert</source>
        <translation>Blocked</translation>
    </message>
    <message>
        <source>Ausgänge</source>
        <translation>Outputs</translation>
    </message>
    <message>
        <source>Zugangskontr. 2</source>
        <translation>Access control 2</translation>
    </message>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
    <message>
        <source>Ebene 1</source>
        <translation>Level 1</translation>
    </message>
    <message>
        <source>Ebene 2</source>
        <translation>Level 2</translation>
    </message>
    <message>
        <source>Ebene 3</source>
        <translation>Level 3</translation>
    </message>
</context>
</TS>
