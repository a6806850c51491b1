<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>GraphModel</name>
    <message>
        <source>Programm</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Die Definition des Anwenderblocks %1 fehlt.</source>
        <translation>The definition of user block %1 is missing.</translation>
    </message>
    <message>
        <source>Folgende Blöcke wurden nicht eingefügt, da ihre Anzahl begrenzt ist oder sie nicht in einen Anwenderblock eingefügt werden können: %1</source>
        <translation>The following blocks were not pasted because their number is limited or they cannot be inserted into a user block: %1</translation>
    </message>
    <message>
        <source>Anwenderblock %1</source>
        <translation>User block %1</translation>
    </message>
    <message>
        <source>Anwenderbibliothek</source>
        <translation>User library</translation>
    </message>
</context>
<context>
    <name>ProjectModel</name>
    <message>
        <source>Neues Projekt</source>
        <translation>New project</translation>
    </message>
    <message>
        <source>Die Datei %1 kann nicht gelesen werden: %2</source>
        <translation>The file %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>Die Datei %1 kann nicht geöffnet werden: %2</source>
        <translation>The file %1 cannot be opened: %2</translation>
    </message>
    <message>
        <source>Die Datei %1 kann nicht geschrieben werden: %2</source>
        <translation>The file %1 cannot be written: %2</translation>
    </message>
    <message>
      <source>Die Datei %1 kann nicht geschrieben werden.</source>
      <translation>The file %1 cannot be written.</translation>
    </message>
    <message>
      <source>Der temporäre Ordner %1 kann nicht angelegt werden.</source>
      <translation>The temporary folder %1 cannot be created.</translation>
    </message>
    <message>
      <source>Das Projekt kann nicht vom Gerät geladen werden.</source>
      <translation>The project cannot be loaded from the device.</translation>
    </message>
    <message>
      <source>Das Projekt vom Gerät kann nicht gelesen werden: %1</source>
      <translation>The project from the device cannot be read: %1</translation>
    </message>
    <message>
        <source>Das Laufwerk %1 ist nicht vorhanden.</source>
        <translation>The drive %1 does not exist.</translation>
    </message>
    <message>
        <source>%1 ist kein Ordner.</source>
        <translation>%1 is not a folder.</translation>
    </message>
    <message>
        <source>Der Ordner %1 kann nicht angelegt werden.</source>
        <translation>The folder %1 cannot be created.</translation>
    </message>
</context>
<context>
    <name>QtfDocument</name>
    <message>
        <source>Das Menü ist zu tief verschachtelt.</source>
        <translation>The menu is nested too deeply.</translation>
    </message>
    <message>
        <source>Die Kennung &quot;%1&quot; ist keine UUID.</source>
        <translation>The identifier &quot;%1&quot; is not a UUID.</translation>
    </message>
    <message>
        <source>Zeile %1, Element &lt;%2&gt;: %3</source>
        <translation>Line %1, element &lt;%2&gt;: %3</translation>
    </message>
    <message>
        <source>Ungültige Zahl &quot;%1&quot; im Attribut %2.</source>
        <translation>Invalid number &quot;%1&quot; in attribute %2.</translation>
    </message>
    <message>
        <source>Unbekannter Datentyp &quot;%1&quot;.</source>
        <translation>Unknown data type &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Der Block %1 (Typ %2) hat keinen Anschluss %3 der Art %4; er hat %5.</source>
        <translation>Block %1 (type %2) has no pin %3 of kind %4; it has %5.</translation>
    </message>
    <message>
        <source>Die UUID %1 hat schon ein anderer Block.</source>
        <translation>Another block already has the UUID %1.</translation>
    </message>
    <message>
        <source>Ein zweiter Wurzelblock; die Datei hat nur ein Programm.</source>
        <translation>A second root block; the file holds one program only.</translation>
    </message>
    <message>
        <source>Der Wurzelblock ist keine Seite (Typ %1).</source>
        <translation>The root block is not a page (type %1).</translation>
    </message>
    <message>
        <source>Unbekannter Blocktyp %1.</source>
        <translation>Unknown block type %1.</translation>
    </message>
    <message>
        <source>Ungültige Verbindung.</source>
        <translation>Invalid connection.</translation>
    </message>
    <message>
        <source>Verbindung zu einem fehlenden Block.</source>
        <translation>Connection to a missing block.</translation>
    </message>
    <message>
        <source>Die Blockstruktur ist zu tief verschachtelt.</source>
        <translation>The block structure is nested too deeply.</translation>
    </message>
    <message>
        <source>Die Datei ist keine Projektdatei.</source>
        <translation>The file is not a project file.</translation>
    </message>
    <message>
        <source>Die Version %1 der Projektdatei wird nicht unterstützt.</source>
        <translation>Version %1 of the project file is not supported.</translation>
    </message>
    <message>
        <source>Die Projektdatei ist fehlerhaft (Zeile %1): %2</source>
        <translation>The project file is damaged (line %1): %2</translation>
    </message>
    <message>
        <source>Die Projektdatei enthält kein Programm.</source>
        <translation>The project file holds no program.</translation>
    </message>
    <message>
        <source>Mehr als %1 Attribute in einem Element.</source>
        <translation>More than %1 attributes on one element.</translation>
    </message>
    <message>
        <source>Zeile %1: Eine Dokumenttypdeklaration (DOCTYPE) hat in einer Projektdatei keinen Platz.</source>
        <translation>Line %1: a document type declaration (DOCTYPE) has no place in a project file.</translation>
    </message>
    <message>
        <source>Zeile %1: Das Steuerzeichen %2 ist in XML nicht erlaubt.</source>
        <translation>Line %1: the control character %2 is not allowed in XML.</translation>
    </message>
    <message>
        <source>Der Text enthält keine Blöcke.</source>
        <translation>The text holds no blocks.</translation>
    </message>
    <message>
        <source>Der Wert hat keinen Bezeichner.</source>
        <translation>The value has no identifier.</translation>
    </message>
    <message>
        <source>Der Wert %1 kommt zweimal vor.</source>
        <translation>The value %1 occurs twice.</translation>
    </message>
    <message>
        <source>Mehr als %1 Werte für die Online-Anzeige.</source>
        <translation>More than %1 values for the online display.</translation>
    </message>
    <message>
        <source>Mehr als %1 Programme.</source>
        <translation>More than %1 programs.</translation>
    </message>
    <message>
        <source>Der Parameter hat keinen Schlüssel.</source>
        <translation>The parameter has no key.</translation>
    </message>
    <message>
        <source>Mehr als %1 Segmente im Programm.</source>
        <translation>More than %1 segments in the program.</translation>
    </message>
    <message>
        <source>Die Spuren %1 liegen nicht zwischen 0 und 255.</source>
        <translation>The tracks %1 are not between 0 and 255.</translation>
    </message>
    <message>
        <source>Der Text enthält keine HMI-Elemente.</source>
        <translation>The text holds no HMI elements.</translation>
    </message>
</context>
<context>
    <name>OnlineModel</name>
    <message>
        <source>Der Wert %1 wird schon angezeigt.</source>
        <translation>The value %1 is shown already.</translation>
    </message>
    <message>
        <source>Es können höchstens %1 Werte angezeigt werden.</source>
        <translation>At most %1 values can be shown.</translation>
    </message>
    <message>
        <source>Während der Online-Anzeige können keine Werte entfernt werden.</source>
        <translation>No values can be removed while the online display runs.</translation>
    </message>
    <message>
        <source>Während der Online-Anzeige können keine Werte hinzugefügt werden.</source>
        <translation>No values can be added while the online display runs.</translation>
    </message>
</context>
<context>
    <name>LanguageModel</name>
    <message>
        <source>Deutsch</source>
        <translation>German</translation>
    </message>
    <message>
        <source>Englisch</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Sprache %1: der Name fehlt.</source>
        <translation>Language %1: the name is missing.</translation>
    </message>
    <message>
        <source>Sprache %1: der Name %2 kommt zweimal vor.</source>
        <translation>Language %1: the name %2 occurs twice.</translation>
    </message>
    <message>
        <source>Sprache %1: die Nummer %2 liegt nicht in 0 bis %3.</source>
        <translation>Language %1: the number %2 is not within 0 to %3.</translation>
    </message>
    <message>
        <source>Sprache %1: die Nummer %2 kommt zweimal vor.</source>
        <translation>Language %1: the number %2 occurs twice.</translation>
    </message>
</context>
<context>
    <name>DeviceCompiler</name>
    <message>
        <source>Seite &quot;%1&quot;, Baustein &quot;%2&quot; (Typ %3)</source>
        <translation>Page &quot;%1&quot;, block &quot;%2&quot; (type %3)</translation>
    </message>
    <message>
        <source>%1: das Gerät hat diesen Bausteintyp nicht.</source>
        <translation>%1: the device does not have this block type.</translation>
    </message>
    <message>
        <source>%1: der Anschluss %2 passt nicht zum Bausteintyp des Geräts.</source>
        <translation>%1: pin %2 does not match the device&apos;s block type.</translation>
    </message>
    <message>
        <source>%1: der Text des Parameters %2 ist 64 Byte oder länger.</source>
        <translation>%1: the text of parameter %2 is 64 bytes or longer.</translation>
    </message>
    <message>
        <source>Das Programm hat %1 Debug-Werte; das Gerät zeigt höchstens %2.</source>
        <translation>The program has %1 debug values; the device shows at most %2.</translation>
    </message>
</context>
<context>
    <name>HmiCompiler</name>
    <message>
        <source>Bildschirm &quot;%1&quot;</source>
        <translation>Screen &quot;%1&quot;</translation>
    </message>
    <message>
        <source>, Element &quot;%1&quot; (Typ %2)</source>
        <translation>, element &quot;%1&quot; (type %2)</translation>
    </message>
    <message>
        <source>Einstellungen der Bildschirme</source>
        <translation>Screen settings</translation>
    </message>
    <message>
        <source>%1 Bildschirme, höchstens %2 gehen.</source>
        <translation>%1 screens, at most %2 fit.</translation>
    </message>
    <message>
        <source>%1 Einträge, höchstens %2 gehen.</source>
        <translation>%1 entries, at most %2 fit.</translation>
    </message>
    <message>
        <source>%1 Texte, höchstens %2 gehen.</source>
        <translation>%1 texts, at most %2 fit.</translation>
    </message>
    <message>
        <source>%1 gibt %2 × %3 Punkte an, höchstens %4 × %4 werden gelesen.</source>
        <translation>%1 declares %2 × %3 pixels, at most %4 × %4 are read.</translation>
    </message>
    <message>
        <source>%1 hat %2 × %3 Punkte, höchstens %4 × %4 gehen.</source>
        <translation>%1 has %2 × %3 pixels, at most %4 × %4 fit.</translation>
    </message>
    <message>
        <source>%1 liegt nicht zwischen %2 und %3.</source>
        <translation>%1 is not between %2 and %3.</translation>
    </message>
    <message>
        <source>%1 lässt sich nicht lesen.</source>
        <translation>%1 cannot be read.</translation>
    </message>
    <message>
        <source>%1 passt in keine Gleitkommazahl des Geräts.</source>
        <translation>%1 does not fit into a floating-point number of the device.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ist keine Farbe #aarrggbb.</source>
        <translation>&quot;%1&quot; is no colour #aarrggbb.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ist keine Hintergrundfarbe.</source>
        <translation>&quot;%1&quot; is no background colour.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ist keine Zahl.</source>
        <translation>&quot;%1&quot; is no number.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ist keine ganze Zahl.</source>
        <translation>&quot;%1&quot; is no whole number.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; muss eine Zahl von 0 bis 65535 sein.</source>
        <translation>&quot;%1&quot; must be a number from 0 to 65535.</translation>
    </message>
    <message>
        <source>das Bild %1 gibt es nicht mehr; es bleibt leer.</source>
        <translation>the picture %1 no longer exists; it stays empty.</translation>
    </message>
    <message>
        <source>das Bild &quot;%1&quot;</source>
        <translation>the picture &quot;%1&quot;</translation>
    </message>
    <message>
        <source>das Element hat %1 Zeilen, die Tabelle der Anzeige nimmt %2.</source>
        <translation>the element has %1 lines, the display&apos;s table takes %2.</translation>
    </message>
    <message>
        <source>das Element liegt ganz außerhalb des Bildschirms (%1 × %2).</source>
        <translation>the element lies wholly outside the screen (%1 × %2).</translation>
    </message>
    <message>
        <source>das Element verlangt die Ebene %1, deren Passwort 0 ist.</source>
        <translation>the element requires level %1, whose password is 0.</translation>
    </message>
    <message>
        <source>das Passwort der Ebene %1 muss aus Ziffern bestehen und darf höchstens %2 sein.</source>
        <translation>the password of level %1 must consist of digits and be at most %2.</translation>
    </message>
    <message>
        <source>den Bildschirm %1 gibt es nicht mehr; die Taste bleibt ohne Ziel.</source>
        <translation>the screen %1 no longer exists; the button has no target.</translation>
    </message>
    <message>
        <source>den Elementtyp %1 gibt es nicht.</source>
        <translation>the element type %1 does not exist.</translation>
    </message>
    <message>
        <source>der Baustein &quot;%1&quot; (Typ %2) ist keine HMI-Variable.</source>
        <translation>the block &quot;%1&quot; (type %2) is no HMI variable.</translation>
    </message>
    <message>
        <source>der Baustein &quot;%1&quot; hat die Nummer %2, höchstens %3 gehen.</source>
        <translation>the block &quot;%1&quot; has the number %2, at most %3 fit.</translation>
    </message>
    <message>
        <source>der Baustein &quot;%1&quot; ist %2-mal im Programm (in einem Anwenderbaustein); die Verknüpfung ist nicht eindeutig.</source>
        <translation>the block &quot;%1&quot; is in the program %2 times (in a user block); the link is ambiguous.</translation>
    </message>
    <message>
        <source>der Baustein &quot;%1&quot; ist nicht im Programm; die Verknüpfung bleibt offen.</source>
        <translation>the block &quot;%1&quot; is not in the program; the link stays open.</translation>
    </message>
    <message>
        <source>der Baustein des Bildschirms %1 ist nicht mehr da; die Taste bleibt ohne Ziel.</source>
        <translation>the block of the screen %1 is gone; the button has no target.</translation>
    </message>
    <message>
        <source>der Liste fehlt ihr Eintrag %1.</source>
        <translation>the list lacks its entry %1.</translation>
    </message>
    <message>
        <source>der Text &quot;%1&quot; enthält ein Nullzeichen.</source>
        <translation>the text &quot;%1&quot; holds a null character.</translation>
    </message>
    <message>
        <source>der Text &quot;%1&quot; enthält einen Tabulator.</source>
        <translation>the text &quot;%1&quot; holds a tab.</translation>
    </message>
    <message>
        <source>der Text &quot;%1…&quot; hat %2 Byte, höchstens %3 gehen.</source>
        <translation>the text &quot;%1…&quot; has %2 bytes, at most %3 fit.</translation>
    </message>
    <message>
        <source>die Anzeige hat für diesen Elementtyp kein Gegenstück; es fehlt auf dem Gerät.</source>
        <translation>the display has no counterpart for this element type; it is missing on the device.</translation>
    </message>
    <message>
        <source>die Anzeige kennt den Elementtyp %1 nicht.</source>
        <translation>the display does not know the element type %1.</translation>
    </message>
    <message>
        <source>die Elementbibliothek ist nicht geladen: die Elemente lassen sich nicht übersetzen.</source>
        <translation>the element library is not loaded: the elements cannot be compiled.</translation>
    </message>
    <message>
        <source>die Tabelle der Anzeige hat mehr Werte als das Element (%1 Zeilen).</source>
        <translation>the display&apos;s table has more values than the element (%1 lines).</translation>
    </message>
    <message>
        <source>die Tabellen der Anzeige brauchen %1 Byte, das Gerät hat %2.</source>
        <translation>the display&apos;s tables need %1 bytes, the device has %2.</translation>
    </message>
    <message>
        <source>die Verknüpfungen brauchen %1 Register, die Anzeige hat %2.</source>
        <translation>the links need %1 registers, the display has %2.</translation>
    </message>
    <message>
        <source>die Zeile %1 &quot;%2&quot; passt nicht zur Zeile %3 der Anzeige (%4 erwartet).</source>
        <translation>line %1 &quot;%2&quot; does not match row %3 of the display (%4 expected).</translation>
    </message>
    <message>
        <source>die verknüpfte Variable &quot;%1&quot; gibt es nicht mehr; der Anschluss bleibt offen.</source>
        <translation>the linked variable &quot;%1&quot; no longer exists; the connection stays open.</translation>
    </message>
    <message>
        <source>kein Bildschirm hat ein Element; das Gerät zeigt sein Menü.</source>
        <translation>no screen has an element; the device shows its menu.</translation>
    </message>
    <message>
        <source>mehr als %1 Bilder.</source>
        <translation>more than %1 pictures.</translation>
    </message>
    <message>
        <source>mehr als %1 Werte.</source>
        <translation>more than %1 values.</translation>
    </message>
</context>
<context>
    <name>HmiModelBlock</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Bildschirm %1</source>
        <translation>Screen %1</translation>
    </message>
    <message>
        <source>Hintergrundfarbe</source>
        <translation>Background colour</translation>
    </message>
    <message>
        <source>Hintergrundbild</source>
        <translation>Background picture</translation>
    </message>
    <message>
        <source>Passwortversion</source>
        <translation>Password version</translation>
    </message>
    <message>
        <source>Abmeldung nach (min)</source>
        <translation>Log out after (min)</translation>
    </message>
    <message>
        <source>Passwort Ebene %1</source>
        <translation>Password level %1</translation>
    </message>
    <message>
        <source>Bildschirmbreite</source>
        <translation>Screen width</translation>
    </message>
    <message>
        <source>Bildschirmhöhe</source>
        <translation>Screen height</translation>
    </message>
    <message>
        <source>Breite</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Höhe</source>
        <translation>Height</translation>
    </message>
</context>
<context>
    <name>HmiDocument</name>
    <message>
        <source>Die UUID %1 kommt zweimal vor.</source>
        <translation>The UUID %1 occurs twice.</translation>
    </message>
    <message>
        <source>Der Eintrag hat keinen Schlüssel.</source>
        <translation>The item has no key.</translation>
    </message>
    <message>
        <source>Der Wert &quot;%1&quot; passt nicht zum Eintrag %2.</source>
        <translation>The value &quot;%1&quot; does not fit the item %2.</translation>
    </message>
    <message>
        <source>Ungültige Zahl &quot;%1&quot; im Attribut %2.</source>
        <translation>Invalid number &quot;%1&quot; in attribute %2.</translation>
    </message>
    <message>
        <source>Der Bildschlüssel %1 kommt zweimal vor.</source>
        <translation>The picture key %1 occurs twice.</translation>
    </message>
    <message>
        <source>Der Bildschlüssel %1 enthält ein &quot;;&quot;.</source>
        <translation>The picture key %1 contains a &quot;;&quot;.</translation>
    </message>
    <message>
        <source>Das Bild ist nicht Base64-kodiert.</source>
        <translation>The picture is not Base64 encoded.</translation>
    </message>
</context>
<context>
    <name>MenuModel</name>
    <message>
        <source>Hauptmenü</source>
        <translation>Main menu</translation>
    </message>
</context>
<context>
    <name>ProfileModel</name>
    <message>
        <source>Untere Bandbreite</source>
        <translation>Lower band</translation>
    </message>
    <message>
        <source>Obere Bandbreite</source>
        <translation>Upper band</translation>
    </message>
</context>
<context>
    <name>MenuCompiler</name>
    <message>
        <source>Menü, Ebene &quot;%1&quot;: mehr als %2 Ebenen tief.</source>
        <translation>Menu, level &quot;%1&quot;: more than %2 levels deep.</translation>
    </message>
    <message>
        <source>Menü, Eintrag &quot;%1&quot;: %2</source>
        <translation>Menu, entry &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>die Anzeige kennt den Wert &quot;%1&quot; nicht; er fehlt auf dem Gerät.</source>
        <translation>the display does not know the value &quot;%1&quot;; it is missing on the device.</translation>
    </message>
    <message>
        <source>der Baustein liegt in einem Anwenderbaustein; der Wert fehlt auf dem Gerät.</source>
        <translation>the block lies inside a user block; the value is missing on the device.</translation>
    </message>
    <message>
        <source>den Baustein gibt es nicht mehr; der Wert fehlt auf dem Gerät.</source>
        <translation>the block no longer exists; the value is missing on the device.</translation>
    </message>
    <message>
        <source>der Baustein &quot;%1&quot; hat den Parameter &quot;%2&quot; nicht mehr; er fehlt auf dem Gerät.</source>
        <translation>the block &quot;%1&quot; no longer has the parameter &quot;%2&quot;; it is missing on the device.</translation>
    </message>
    <message>
        <source>der Baustein &quot;%1&quot; hat den Wert &quot;%2&quot; nicht mehr; er fehlt auf dem Gerät.</source>
        <translation>the block &quot;%1&quot; no longer has the value &quot;%2&quot;; it is missing on the device.</translation>
    </message>
    <message>
        <source>Gerätesprachen</source>
        <translation>Device languages</translation>
    </message>
    <message>
        <source>Sprache %1</source>
        <translation>Language %1</translation>
    </message>
    <message>
        <source>%1: die Nummer %2 ist größer als %3.</source>
        <translation>%1: the number %2 is greater than %3.</translation>
    </message>
    <message>
        <source>%1: Name, Text und Flagge dürfen keinen Tabulator und keinen Zeilenumbruch enthalten.</source>
        <translation>%1: name, text and flag must not contain a tab or a line break.</translation>
    </message>
    <message>
        <source>%1: die Flagge &quot;%2&quot; ist eine Zahl; die Anzeige nähme sie als Bild.</source>
        <translation>%1: the flag &quot;%2&quot; is a number; the display would take it as a picture.</translation>
    </message>
    <message>
        <source>Menü: %1 Einträge, höchstens %2 gehen.</source>
        <translation>Menu: %1 entries, at most %2 are possible.</translation>
    </message>
</context>
<context>
    <name>ProgramCompiler</name>
    <message>
        <source>Programme: %1 Programme, höchstens %2 gehen.</source>
        <translation>Programs: %1 programs, at most %2 are possible.</translation>
    </message>
    <message>
        <source>Programm %1 &quot;%2&quot;</source>
        <translation>Program %1 &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1: %2 Segmente, höchstens %3 gehen.</source>
        <translation>%1: %2 segments, at most %3 are possible.</translation>
    </message>
    <message>
        <source>%1: das Band &quot;%2&quot; ist keine Zahl des Geräts.</source>
        <translation>%1: the band &quot;%2&quot; is no number the device can hold.</translation>
    </message>
    <message>
        <source>%1, Segment %2</source>
        <translation>%1, segment %2</translation>
    </message>
    <message>
        <source>%1: der Sollwert %2 passt in keine Gleitkommazahl des Geräts.</source>
        <translation>%1: the setpoint %2 fits in no floating-point number of the device.</translation>
    </message>
    <message>
        <source>%1: die Zeit %2 s ist zu lang für das Gerät.</source>
        <translation>%1: the time %2 s is too long for the device.</translation>
    </message>
    <message>
        <source>%1: das Gerät hat %2 Spuren; die Spuren 7 und 8 fehlen dort.</source>
        <translation>%1: the device has %2 tracks; tracks 7 and 8 are left out there.</translation>
    </message>
</context>
</TS>
