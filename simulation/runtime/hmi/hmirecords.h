#pragma once
// The display's tables, filled from the records of the HMI file: texts per
// language, the device menu, the user screens with their elements, and the
// system values (access codes, password mode, login timeout).
//
// The tables keep storage of their own, taken anew per table and given back
// when a table is forgotten or replaced. Together they take at most the
// device pool's 2 MiB; an allocation beyond that fails as in a full pool and
// leaves its table absent.

#include <QtGlobal>

struct MenuEntry
{
    quint16 type;
    quint16 key;
    qint16 link;
    quint16 text;
};

// Records of the HMI file (tag, u16 length in words, payload; big-endian).
enum HmiRecordTag {
    HmiSkippedRecord = 6200,
    HmiResetRecord = 6201,
    HmiMenuTableRecord = 6202,
    HmiMenuEntryRecord = 6203,
    HmiTextTableRecord = 6204,
    HmiTextRecord = 6205,
    HmiElementTableRecord = 6206,
    HmiElementRecord = 6207,
    HmiElementDataRecord = 6208,
    HmiElementValueRecord = 6209,
    HmiEndRecord = 6299
};

enum HmiElementType {
    HmiScreenHeaderType = 700,
    HmiSystemElementType = 799
};

// 0 when the records fill `count` bytes exactly; -1 on an unknown tag, a
// record whose fields pass its length or the bytes, or a stray tail.
int hmiParseRecord(const char *bytes, int count);

// The walk of a deciphered HMI file: 6200 skipped, 6299 noted, the rest to
// hmiParseRecord one record at a time. 0 when the records end exactly at the
// end of the data and the end marker was seen, else -1.
int hmiParseFile(const char *bytes, int count);

// Bytes the tables hold now, and the most they may hold.
qint64 hmiTableBytes();
constexpr qint64 HmiTableBudget = 0x200000;

// Texts.
void hmiTextReset();
int hmiTextCreateTable(int languages, int texts);
int hmiTextCreatePool(qint64 bytes);
int hmiTextAdd(int language, int index, const char *text);
int hmiTextLanguageCount();
int hmiTextCount();
const char *hmiTextEntry(int language, int index);
const char *hmiTextLookup(int language, int index, int fallbackLanguage);

// Menu.
void hmiMenuReset();
int hmiMenuCreateTable(int count);
void hmiMenuSet(int index, int type, int key, int link, int text);
const MenuEntry *hmiMenuEntry(int index);
int hmiMenuInstanceText(int instance);

// Elements and system values.
void hmiElementReset();
int hmiElementCreateTable(int entries, int startScreen, const quint32 codes[3]);
void hmiElementSet(int index, int type, int size);
int hmiElementCreateData();
void hmiElementSetValue(int entry, int column, int value);
int hmiScreenCount();
int hmiStartScreen();
int hmiScreenElementCount(int screen);
int hmiScreenElementType(int screen, int element);
int hmiScreenValue(int screen, int element, int column);
quint32 hmiLevelCode(int level);
int hmiPasswordMode();
int hmiLevelTimeout();
