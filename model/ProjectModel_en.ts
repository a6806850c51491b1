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
        <source>Zeile %1, Element &lt;%2&gt;: %3</source>
        <translation>Line %1, element &lt;%2&gt;: %3</translation>
    </message>
    <message>
        <source>Ungültige Zahl &quot;%1&quot; im Attribut %2.</source>
        <translation>Invalid number &quot;%1&quot; in attribute %2.</translation>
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
</TS>
