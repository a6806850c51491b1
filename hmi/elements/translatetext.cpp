/*
 * Translates by looking up the whole German text in a map shared by both functions.
 * setTranslationLanguage rebuilds that map from the constant pairs below, and translateText only
 * reads it. Until the first call that picks another language the map is empty and texts come back
 * in German. Results are returned by value, so a later change of language does not alter texts
 * already handed out.
 */
#include "translatetext.h"

#include <QDebug>
#include <QMap>

namespace {

struct Pair
{
    const char *german;
    const char *english;
};

// Keys must equal the source text exactly, including case and the numbers of an enumeration. Pairs
// with the same word on both sides, such as "Editor", keep that text from being reported as
// missing.
const Pair English[] = {
    // Element names.
    {"Anzeige", "Display"},
    {"Anzeige 2", "Display2"},
    {"Auswahl", "Selector"},
    {"Bargraf", "Bargraph"},
    {"Bild", "Picture"},
    {"Editor", "Editor"},
    {"Form", "Form"},
    {"Schalter", "Switch"},
    {"Sprache", "Language"},
    {"Taster", "Button"},
    {"Text", "Text"},
    // Enumerations.
    {"0=---;1=Ebene 1;2=Ebene 2;3=Ebene 3", "0=---;1=Level 1;2=Level 2;3=Level 3"},
    {"1=horizontal;2=vertikal", "1=horizontal;2=vertical"},
    {"1=linksbündig;2=zentriert;3=rechtsbündig", "1=left align;2=centered;3=right align"},
    {"1=Rechteck;2=Abgerundetes Rechteck;3=Ellipse", "1=Rectangle;2=Rounded Rectangle;3=Ellipse"},
    {"1=Wert 1;2=Wert 2", "1=value 1;2=value 2"},
    // Captions and texts.
    {"aus", "off"},
    {"Ausgänge", "Outputs"},
    {"Ausrichtung", "Alignment"},
    {"Aussehen", "Appearance"},
    {"Bild 1", "Picture 1"},
    {"Bild 2", "Picture 2"},
    {"Bildschirm", "Screen"},
    {"Blockiert", "Blocked"},
    {"Daten", "Data"},
    {"ein", "on"},
    {"Eingänge", "Inputs"},
    {"Farbe", "Color"},
    {"Font", "Font"},
    {"Hintergrund", "Background"},
    {"Liste", "List"},
    {"Maximum", "Maximum"},
    {"Minimum", "Minimum"},
    {"Rahmen", "Frame"},
    {"Startmarkierung", "Start marker"},
    {"Startwert", "Start value"},
    {"Textvariable", "Text variable"},
    {"Unsichtbar", "Invisible"},
    {"Variable", "Variable"},
    {"Wert", "Value"},
    {"Zugangskontrolle", "Access control"},
    {"Zustand 1", "State 1"},
    {"Zustand 2", "State 2"},
    {"Zustand", "State"},
};

// German source text to English; empty while German is chosen. The tool
// calls the library from its GUI thread only.
QMap<QString, QString> &translationTable()
{
    // Built on first use and returned by reference, so filling and reading work on the same map.
    static QMap<QString, QString> table;
    return table;
}

} // namespace

QString translateText(const char *text)
{
    const QString german = QString::fromUtf8(text);
    const QMap<QString, QString> &table = translationTable();
    // Leaving here in German also avoids a debug line for each text.
    if (table.isEmpty())
        return german;
    const auto found = table.constFind(german);
    if (found != table.constEnd())
        return found.value();
    qDebug().noquote() << "### txr" << QLatin1Char('"') + german + QLatin1Char('"');
    return german;
}

void setTranslationLanguage(const wchar_t *language)
{
    QMap<QString, QString> &table = translationTable();
    table.clear();
    // The null check must come first, since fromWCharArray reads the string. The table is already
    // cleared, so returning here selects German.
    if (!language || QString::fromWCharArray(language).compare(QLatin1String("DE"), Qt::CaseInsensitive) == 0)
        return;
    for (const Pair &pair : English)
        table.insert(QString::fromUtf8(pair.german), QString::fromUtf8(pair.english));
}
