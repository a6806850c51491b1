<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>DialogParameter</name>
    <message>
        <source>Parameter</source>
        <translation>Parameters</translation>
    </message>
</context>
<context>
    <name>DialogSelectBlock</name>
    <message>
        <source>Block-Auswahl</source>
        <translation>Block selection</translation>
    </message>
</context>
<context>
    <name>DialogSelectParameter</name>
    <message>
        <source>Parameter-Auswahl</source>
        <translation>Parameter selection</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Beschreibung</source>
        <translation>Description</translation>
    </message>
</context>
<context>
    <name>GraphParameter</name>
    <message>
        <source>Ident</source>
        <translation>Ident</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Beschreibung</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Wert</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Bereich</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Blockdaten</source>
        <translation>Block data</translation>
    </message>
</context>
<context>
    <name>GraphScene</name>
    <message>
        <source>Neuer Strukturblock</source>
        <translation>New structure block</translation>
    </message>
    <message>
        <source>Hier beginnen</source>
        <translation>Begin here</translation>
    </message>
    <message>
        <source>Mit Quelle verbinden</source>
        <translation>Connect to source</translation>
    </message>
    <message>
        <source>Umbenennen</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Querverweise</source>
        <translation>Cross reference</translation>
    </message>
    <message>
        <source>Bearbeiten</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Strukturblock hinzufügen</source>
        <translation>Add structure block</translation>
    </message>
    <message>
        <source>Strukturblock verlassen</source>
        <translation>Leave structure block</translation>
    </message>
    <message>
        <source>Dieser Block hat keine Parameter.</source>
        <translation>This block has no parameters.</translation>
    </message>
</context>
<context>
    <name>DialogComment</name>
    <message>
        <source>Kommentar</source>
        <translation>Comment</translation>
    </message>
</context>
<context>
    <name>DialogForceAnalog</name>
    <message>
        <source>Aktiv</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Forcing Analog</source>
        <translation>Forcing analog</translation>
    </message>
</context>
<context>
    <name>DialogForceDigital</name>
    <message>
        <source>Aktiv</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>z%1</source>
        <translation>z%1</translation>
    </message>
    <message>
        <source>Forcing Digital</source>
        <translation>Forcing digital</translation>
    </message>
</context>
<context>
    <name>DialogForceDigital1</name>
    <message>
        <source>Aktiv</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>z</source>
        <translation>z</translation>
    </message>
    <message>
        <source>Forcing Digital</source>
        <translation>Forcing digital</translation>
    </message>
</context>
<context>
    <name>DialogRename</name>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Umbenennen</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Der gewählte Name ist bereits vergeben!</source>
        <translation>The chosen name is already in use!</translation>
    </message>
</context>
<context>
    <name>DialogSelectSource</name>
    <message>
        <source>Mit Quelle verbinden</source>
        <translation>Connect to source</translation>
    </message>
</context>
<context>
    <name>GraphView</name>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>In einen Anwenderblock können keine weiteren Anwenderblöcke eingefügt werden.</source>
        <translation>A user block cannot be inserted into another user block.</translation>
    </message>
    <message>
        <source>In einen Anwenderblock können keine Blöcke mit limitierter Anzahl eingefügt werden.</source>
        <translation>A block with count limitation cannot be inserted into a user block.</translation>
    </message>
    <message>
        <source>Dieser Block darf nur %1 mal eingefügt werden.</source>
        <translation>This block can only be inserted %1 times.</translation>
    </message>
</context>
<context>
    <name>GraphStructure</name>
    <message>
        <source>Parameter bearbeiten</source>
        <translation>Edit parameters</translation>
    </message>
    <message>
        <source>Bearbeiten beenden</source>
        <translation>End editing</translation>
    </message>
    <message>
        <source>Umbenennen</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Zur Bibliothek hinzufügen</source>
        <translation>Add to library</translation>
    </message>
</context>
<context>
    <name>DialogFindBlock</name>
    <message>
        <source>Block suchen</source>
        <translation>Find block</translation>
    </message>
</context>
<context>
    <name>DialogBlockSearch</name>
    <message>
        <source>Blocksuche</source>
        <translation>Block search</translation>
    </message>
    <message>
        <source>Neu laden</source>
        <translation>Reload</translation>
    </message>
</context>
<context>
    <name>DialogCrossReference</name>
    <message>
        <source>Querverweise</source>
        <translation>Cross references</translation>
    </message>
    <message>
        <source>Neu laden</source>
        <translation>Reload</translation>
    </message>
</context>
<context>
    <name>DialogProjectAnalysis</name>
    <message>
        <source>Projektanalyse</source>
        <translation>Project analysis</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Warnungen</source>
        <translation>Warnings</translation>
    </message>
    <message>
        <source>Keine Warnungen vorhanden.</source>
        <translation>No warnings.</translation>
    </message>
    <message>
        <source>Neu laden</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>Anzahl Blöcke = %1</source>
        <translation>Number of blocks = %1</translation>
    </message>
    <message>
        <source>   %1 = %2</source>
        <translation>   %1 = %2</translation>
    </message>
    <message>
        <source>Die folgenden Blöcke sind nicht verbunden:</source>
        <translation>The following blocks are not connected:</translation>
    </message>
    <message>
        <source>Nicht verbundene BLPARA</source>
        <translation>Unconnected BLPARA</translation>
    </message>
    <message>
        <source>Nicht genutzte Variablen-Quellen</source>
        <translation>Unused variable sources</translation>
    </message>
    <message>
        <source>Nicht verbundene Variablen-Senken</source>
        <translation>Unconnected variable sinks</translation>
    </message>
</context>
<context>
    <name>GraphHelp</name>
    <message>
        <source>Hilfetext</source>
        <translation>Help text</translation>
    </message>
</context>
<context>
    <name>GraphTree</name>
    <message>
        <source>Gerätebibliotheken</source>
        <translation>Device Libraries</translation>
    </message>
    <message>
        <source>Block hinzufügen</source>
        <translation>Add block</translation>
    </message>
    <message>
        <source>Bearbeiten beenden</source>
        <translation>End edit</translation>
    </message>
    <message>
        <source>Umbenennen</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Bearbeiten</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Parameter bearbeiten</source>
        <translation>Edit Parameter</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Der Block kann nicht gelöscht werden, weil er noch verwendet wird.</source>
        <translation>The block cannot be deleted, because it is in use.</translation>
    </message>
    <message>
        <source>Soll der Block wirklich gelöscht werden?</source>
        <translation>Do you really want to delete this block?</translation>
    </message>
</context>
<context>
    <name>DialogParameterSelect</name>
    <message>
        <source>Parameter bearbeiten</source>
        <translation>Edit Parameter</translation>
    </message>
</context>
<context>
    <name>ParameterSelectTable</name>
    <message>
        <source>Ident</source>
        <translation>Ident</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Wert</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Remove</translation>
    </message>
</context>
</TS>
