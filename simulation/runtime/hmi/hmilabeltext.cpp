/*
 * Keeps a table of keyed texts and chooses for each request between the built-in pair and the HMI
 * file's text table. loadBuiltInTexts fills the table and then calls readHmiLabels, which finds
 * the keys in the file's table and stores their positions as hmiIndex. getText follows that
 * position once the current language is 2 or higher and uses the built-in texts otherwise. The
 * entries list owns the records, while the index map points to the same records for lookup, so
 * both have to change together. A new object stays empty until addText or loadBuiltInTexts is
 * called.
 */
#include "hmilabeltext.h"

#include "hmirecords.h"
#include "textlibrary2.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QtDebug>

#include <cstring>

namespace HmiLib2 {

namespace {

// A QPointer turns null by itself when the object is destroyed, so instance() never returns a
// dangling pointer and the next object made can take the place.
QPointer<HmiLabelText> g_instance;

// These two entries enclose the label section in the file's text table. readHmiLabels compares
// them exactly, tabs included.
const char *const LabelTextBegin = "\t@@HmiLabelTextBegin@@\t";
const char *const LabelTextEnd = "\t@@HmiLabelTextEnd@@\t";

struct BuiltInRow
{
    const char *key;
    const char *german;
    const char *english;
};

// A key that starts with a tab and "@@" marks a section; its texts name it.
const BuiltInRow BuiltInRows[] = {
    {"\t@@DEVICE@@\t", "Gerätebedienung", "Device operation"},
    {"txtDeviceMainMenu", "Hauptmenü", "Main menu"},
    {"txtDeviceScreenMenu", "Bedienseiten", "Operating screens"},
    {"txtDeviceParameter", "Parameter", "Parameter"},
    {"txtDeviceUserParameter", "Anwenderparameter", "User parameter"},
    {"txtDeviceSettings", "Einstellungen", "Settings"},
    {"txtDeviceLanguage", "Sprache", "Language"},
    {"txtDeviceLanguageGerman", "Deutsch", "Deutsch"},
    {"txtDeviceLanguageEnglish", "English", "English"},
    {"txtDeviceDisplay", "Anzeige", "Display"},
    {"txtDeviceDateTime", "Datum und Uhrzeit", "Date and time"},
    {"txtDeviceEthernetPort1", "Ethernet Port XC1", "Ethernet Port XC1"},
    {"txtDeviceEthernetPort2", "Ethernet Port XC2", "Ethernet Port XC2"},
    {"\t@@CONTR@@\t", "Reglerbedienung", "Controller operation"},
    {"txtContrIntern", "intern", "intern"},
    {"txtContrExtern", "extern", "extern"},
    {"txtContrOn", "Regler ein", "Controller on"},
    {"txtContrWext", "Externer Sollwert", "External setpoint"},
    {"txtContrMan", "Handbetrieb", "Manual mode"},
    {"txtContrTune", "Optimierung", "Self tuning"},
    {"txtContrStatus", "Status", "Status"},
    {"txtContrStatusAuto", "Automatik", "Automatic"},
    {"txtContrStatusManual", "Handbetrieb", "Manual mode"},
    {"txtContrStatusOff", "Aus", "Off"},
    {"txtContrStatusFail", "Fail", "Fail"},
    {"txtContrStatusManualSafety", "Handbetrieb Y2", "Manual mode Y2"},
    {"txtContrStatusManualExtern", "Handbetrieb Extern", "Manual mode extern"},
    {"txtContrStatusTune", "Optimierung", "Self tuning"},
    {"txtContrLabelManual", "AV", "AV"},
    {"txtContrSetpoint", "Sollwert", "Setpoint"},
    {"txtContrTuneResultOk", "OK", "OK"},
    {"txtContrTuneResultTimeout", "Timeout", "Timeout"},
    {"txtContrTuneResultDirection", "Richtung", "Direction"},
    {"txtContrTuneResultOverflow", "Überlauf", "Overrun"},
    {"txtContrTuneResultAvSmall", "AV klein", "AV small"},
    {"txtContrTuneResultSpSmall", "SP klein", "Sp small"},
    {"txtContrTuneStateInit", "Init", "Init"},
    {"txtContrTuneStateBalanceMotor", "Abgleich Motor", "Balance Motor"},
    {"txtContrTuneStatePrepareHeat", "Vorber. Heizen", "Prepare heat"},
    {"txtContrTuneStateHeat", "Heizen", "Heat"},
    {"txtContrTuneStatePrepareCool", "Vorber. Kühlen", "Prepare cool"},
    {"txtContrTuneStateCool", "Kühlen", "Cool"},
    {"txtContrTuneStateError", "Fehler", "Error"},
    {"txtContrTuneStateEnd", "Ende", "End"},
    {"\t@@PROG@@\t", "Programmgeberbedienung", "Profiler operation"},
    {"txtProgSelectProgram", "Programmauswahl", "Select program"},
    {"txtProgSegment", "Segment", "Segment"},
    {"txtProgProgTime", "Programmzeit", "Program time"},
    {"txtProgSegmentTime", "Segmentzeit", "Segment time"},
    {"txtProgElapsed", "abgelaufen", "elapsed"},
    {"txtProgRemainTime", "Restzeit", "Rem. time"},
    {"txtProgPV", "PV", "PV"},
    {"txtProgSP", "SP", "SP"},
    {"txtProgStateReset", "Reset", "Reset"},
    {"txtProgStateRun", "Run", "Run"},
    {"txtProgStateBand", "Bandbreite", "bandwidth"},
    {"txtProgStateEnd", "End", "End"},
    {"txtProgStateStop", "Stop", "Stop"},
    {"txtProgState", "Zustand", "State"},
    {"txtProg3Channel", "Kanal", "Channel"},
    {"txtProg3StatePreset", "Preset", "Preset"},
    {"txtProg3StateSearch", "Search", "Search"},
    {"txtProg3StateWait", "Wait", "Wait"},
    {"txtProg3StateHold", "Hold", "Hold"},
    {"txtProg3StateSyncSeg", "SyncSeg", "SyncSeg"},
    {"txtProg3StateSyncEnd", "SyncEnd", "SyncEnd"},
    {"txtProg3StatePowerOnWait", "PowerOnWait", "PowerOnWait"},
    {"txtProg3PresetTime", "Preset Zeit", "Preset time"},
    {"txtProg3PresetSegment", "Preset Segment", "Preset segment"},
    {"txtProg3Search", "Suchlauf", "Search"},
    {"txtProg3CurveDesigner", "Programm-Editor", "Curve-Designer"},
    {"txtProg3StartSearch", "Suchlauf starten?", "Start search?"},
};

// hmiIndex is -1 as long as the file's table has no such label. texts holds German at 0 and
// English at 1; getText relies on both being there.
struct Entry
{
    int hmiIndex;
    QString key;
    QStringList texts;
};

// Markers and empty keys are kept in the entry list only. They may therefore occur more than once,
// and getText does not find them.
bool isMarker(const QString &key)
{
    return key.isEmpty() || key.startsWith(QLatin1String("\t@@"));
}

// Gives the part a reader should see: "Sprache\tabc" becomes "Sprache", and a text without a tab
// comes back unchanged.
QString beforeTab(const QString &text)
{
    const int tab = text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? text : text.left(tab);
}

} // namespace

struct HmiLabelText::Private
{
    QList<Entry *> entries;
    QMap<QString, Entry *> index;
    int language = 0;
};

HmiLabelText::HmiLabelText(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    if (!g_instance)
        g_instance = this;
}

HmiLabelText::~HmiLabelText()
{
    clear();
    delete d;
}

HmiLabelText *HmiLabelText::instance()
{
    return g_instance;
}

bool HmiLabelText::addText(const char *key, const char *german, const char *english)
{
    // The record belongs to this function until it is appended to entries below, so the duplicate
    // branch has to delete it itself.
    auto *entry = new Entry{-1, QString::fromUtf8(key), {QString::fromUtf8(german), QString::fromUtf8(english)}};
    if (!isMarker(entry->key)) {
        if (d->index.contains(entry->key)) {
            qDebug().noquote() << "### HmiLabelText::addText duplicate label" << entry->key;
            delete entry;
            return false;
        }
        d->index.insert(entry->key, entry);
    }
    d->entries.append(entry);
    return true;
}

QString HmiLabelText::getText(const QString &key, int language) const
{
    const Entry *entry = d->index.value(key);
    if (!entry) {
        qDebug() << "### HmiLabelText::getText unknown label" << key;
        return QStringLiteral("???");
    }
    // Only German and English are built in; a negative language counts as
    // German.
    const auto builtIn = [entry](int l) { return entry->texts.at(l >= 1 ? 1 : 0); };
    // The built-in texts serve labels the file does not have and every label while the current
    // language is 0 or 1. Asked for language 3 in that case, the function answers in English.
    if (entry->hmiIndex < 0 || d->language < 2)
        return builtIn(language);
    // Example: with current language 3 and hmiIndex 12 this reads entry 12 of language row 3.
    QByteArray text = hmiTextEntry(language, entry->hmiIndex);
    if (text.isEmpty()) {
        // An empty translation falls back to the library's default language, or to German without
        // a library. A default of 0 or 1 is answered from the built-in texts; a higher one is read
        // from the file and may be empty as well.
        const TextLibrary2 *library = TextLibrary2::instance();
        const int fallback = library ? library->defaultLanguage() : 0;
        if (fallback < 2)
            return builtIn(fallback);
        text = hmiTextEntry(fallback, entry->hmiIndex);
    }
    return beforeTab(QString::fromUtf8(text));
}

QString HmiLabelText::getText(const QString &key) const
{
    return getText(key, d->language);
}

// The number is stored unchecked; getText copes with a negative one by answering in German.
void HmiLabelText::setLanguage(int language) { d->language = language; }
int HmiLabelText::language() const { return d->language; }

void HmiLabelText::readHmiLabels()
{
    // Positions found by an earlier call are dropped first, so a label missing from the table now
    // returns to its built-in text.
    for (Entry *entry : qAsConst(d->entries))
        entry->hmiIndex = -1;
    bool inSection = false;
    const int count = hmiTextCount();
    for (int i = 0; i < count; ++i) {
        // Row 0 of the text table carries the label keys inside the section, so a match at
        // position i makes entry i of every other language row the translation of that key.
        const char *text = hmiTextEntry(0, i);
        // The first end mark stops the search, even if no begin mark came before it.
        if (!std::strcmp(text, LabelTextEnd))
            break;
        if (!std::strcmp(text, LabelTextBegin)) {
            inSection = true;
            continue;
        }
        if (!inSection)
            continue;
        // Entries that match no known key are skipped. If a key occurs twice in the section, the
        // later position wins.
        if (Entry *entry = d->index.value(QString::fromUtf8(text)))
            entry->hmiIndex = i;
    }
}

void HmiLabelText::loadBuiltInTexts()
{
    // Emptying the table first matters on a second call: addText would otherwise reject every key
    // as a duplicate and add the section markers again.
    clear();
    for (const BuiltInRow &row : BuiltInRows)
        addText(row.key, row.german, row.english);
    // Has to follow the loop, because positions are stored only in entries that exist already.
    readHmiLabels();
}

void HmiLabelText::clear()
{
    // Deletes the records but leaves their pointers in both containers, so both are emptied right
    // after. The current language is kept.
    qDeleteAll(d->entries);
    d->entries.clear();
    d->index.clear();
}

int HmiLabelText::entryCount() const { return d->entries.size(); }

QString HmiLabelText::entryKey(int entry) const
{
    return entry >= 0 && entry < d->entries.size() ? d->entries.at(entry)->key : QString();
}

QString HmiLabelText::entryText(int entry, int language) const
{
    // Reads the built-in pair only: a language other than 0 or 1 gives an empty string, as does an
    // entry number out of range.
    return entry >= 0 && entry < d->entries.size() ? d->entries.at(entry)->texts.value(language) : QString();
}

int HmiLabelText::hmiIndex(const QString &key) const
{
    const Entry *entry = d->index.value(key);
    return entry ? entry->hmiIndex : -1;
}

} // namespace HmiLib2
