/*
 * Turns the numbers of program fields and of their enumerated values into display texts. The field
 * type is the key throughout: it is the index into the table of fieldName() and picks the list in
 * enumTexts(), in which enumText() looks up one value. The functions keep no changing state and
 * translate at the time of the call, so a text fetched again follows a change of language. For
 * unknown numbers fieldName() and enumText() give question marks, enumTexts() an empty map.
 */
#include "prog3names.h"

namespace HmiLib2 {

namespace {

// Decimal numbers first .. last, shown as they are in every language.
QMap<int, QString> numbers(int first, int last)
{
    QMap<int, QString> texts;
    for (int i = first; i <= last; ++i)
        texts.insert(i, QString::number(i));
    return texts;
}

} // namespace

Prog3Names::Prog3Names(QObject *parent)
    : QObject(parent)
{
}

Prog3Names::~Prog3Names() = default;

QString Prog3Names::fieldName(int type)
{
    // The position is the field type, so entries must keep their order: index 14 is "Sollwert",
    // the Setpoint of HmiProgramField. The table holds untranslated source texts, which tr() looks
    // up on return.
    static const char *const names[] = {
        QT_TR_NOOP("Programmname"),
        QT_TR_NOOP("Nummer im Gerät"),
        QT_TR_NOOP("Anzahl Zyklen"),
        QT_TR_NOOP("Folgeprogramm"),
        QT_TR_NOOP("Synchron-Modus"),
        QT_TR_NOOP("Reset-Modus"),
        QT_TR_NOOP("Such-Modus"),
        QT_TR_NOOP("Wiederanlauf-Modus"),
        QT_TR_NOOP("Wiederanlauf-Zeit"),
        QT_TR_NOOP("Aktion am Programmende"),
        QT_TR_NOOP("Anzahl Kanäle"),
        QT_TR_NOOP("Kanalname"),
        QT_TR_NOOP("Segmentname"),
        QT_TR_NOOP("Segmenttyp"),
        QT_TR_NOOP("Sollwert"),
        QT_TR_NOOP("Zeit"),
        QT_TR_NOOP("Steigung [1/min]"),
        QT_TR_NOOP("Steuerspuren"),
        QT_TR_NOOP("PID-Parametersatz"),
        QT_TR_NOOP("Bandbreite unten"),
        QT_TR_NOOP("Bandbreite oben"),
        QT_TR_NOOP("Schleifen-Segment"),
        QT_TR_NOOP("Schleifen-Durchläufe"),
    };
    constexpr int count = int(sizeof names / sizeof names[0]);
    if (type < 0 || type >= count)
        return QStringLiteral("???");
    return tr(names[type]);
}

QMap<int, QString> Prog3Names::enumTexts(int type)
{
    QMap<int, QString> texts;
    // The case numbers are the field types of HmiProgramField; the map keys are the field's values
    // as the segment and header blocks carry them.
    switch (type) {
    case 3:
        // QMap sorts by key, so the "---" of 0 comes first although it is added last.
        texts = numbers(1, 20);
        texts.insert(0, QStringLiteral("---"));
        break;
    case 4:
        texts.insert(0, tr("Nicht synchron"));
        texts.insert(1, tr("Zeit"));
        texts.insert(2, tr("Segment"));
        break;
    case 5:
        texts.insert(0, tr("Sollwert Reset"));
        texts.insert(1, tr("Sollwert Regler"));
        break;
    case 6:
        texts.insert(0, tr("Nicht suchen"));
        texts.insert(1, tr("Segment"));
        texts.insert(2, tr("Programm"));
        break;
    case 7:
        texts.insert(0, tr("Regler aus"));
        texts.insert(1, tr("Reglersollwert"));
        texts.insert(2, tr("Programm-Neustart"));
        texts.insert(3, tr("Halten"));
        texts.insert(4, tr("Fortsetzen"));
        texts.insert(5, tr("Segment suchen"));
        texts.insert(6, tr("Programm suchen"));
        break;
    case 9:
        texts.insert(0, tr("Regler aus"));
        texts.insert(1, tr("Reglersollwert"));
        texts.insert(2, tr("Halten"));
        texts.insert(3, tr("Folgeprogramm"));
        break;
    case 13:
        texts.insert(1, tr("Start"));
        texts.insert(2, tr("Zeit"));
        texts.insert(3, tr("Rampe"));
        texts.insert(4, tr("Sprung"));
        texts.insert(5, tr("Halten"));
        texts.insert(6, tr("Warten"));
        texts.insert(7, tr("Schleife"));
        texts.insert(8, tr("Ende"));
        break;
    case 18:
        texts = numbers(1, 4);
        break;
    case 21:
        // A loop goes back at least to segment 2: segment 1 is the start.
        texts = numbers(2, 60);
        break;
    default:
        break;
    }
    return texts;
}

QString Prog3Names::enumText(int type, int value)
{
    const QMap<int, QString> texts = enumTexts(type);
    const auto it = texts.constFind(value);
    if (it != texts.constEnd())
        return it.value();
    return QStringLiteral("??? %1 ???").arg(value);
}

} // namespace HmiLib2
