/*
 * Turns the short calls an element's buildProperties makes into items of its property list. The
 * public methods differ only in the key, default value and kind they supply; all of them end in
 * append, which converts the key from UTF-8, translates the caption and hands both on. Items are
 * appended in call order. The list is held as a plain pointer and not deleted here, so it must
 * live as long as the helper is used.
 */
#include "hmiitems.h"

#include "qoxpropertyitemlist.h"
#include "translatetext.h"

#include <QByteArray>

namespace {

// Shared by level and level2, so both access systems offer the same four choices.
const char Levels[] = "0=---;1=Ebene 1;2=Ebene 2;3=Ebene 3";

} // namespace

HmiItems::HmiItems(QoxPropertyItemList *list)
    : m_list(list)
{
}

void HmiItems::append(const char *key, const char *caption, const QVariant &value, const QString &kind)
{
    if (m_list)
        m_list->append(QString::fromUtf8(key), translateText(caption), value, kind);
}

void HmiItems::header(const char *key, const char *caption)
{
    append(key, caption, QVariant(), QString());
}

void HmiItems::value(const char *key, const char *caption, const QVariant &value)
{
    append(key, caption, value, QString());
}

void HmiItems::enumeration(const char *key, const char *caption, int value, const char *entries)
{
    // The entries are translated as one string, so a changed entry changes the whole text handed
    // to the translation.
    append(key, caption, value, translateText(entries));
}

void HmiItems::font(const QFont &font)
{
    value("font", "Font", font);
}

void HmiItems::alignment(int value)
{
    enumeration("alignment", "Ausrichtung", value, "1=linksbündig;2=zentriert;3=rechtsbündig");
}

void HmiItems::state(int n)
{
    const QByteArray key = "state" + QByteArray::number(n);
    // The number is already in the caption when append translates it: for n = 2 the text looked up
    // is "Zustand 2".
    const QByteArray caption = "Zustand " + QByteArray::number(n);
    append(key.constData(), caption.constData(), QVariant(), QString());
}

void HmiItems::colors(int n, const QColor &text, const QColor &back, const QColor &frame)
{
    const QByteArray number = QByteArray::number(n);
    value(("textColor" + number).constData(), "Farbe", text);
    value(("backColor" + number).constData(), "Hintergrund", back);
    value(("frameColor" + number).constData(), "Rahmen", frame);
}

void HmiItems::picture(int n)
{
    selection(("picture:" + QByteArray::number(n)).constData(), "Bild");
}

void HmiItems::hideAndLock()
{
    header("headerInputs", "Eingänge");
    selection("variable-dinp:hidden", "Unsichtbar");
    selection("variable-dinp:locked", "Blockiert");
}

void HmiItems::outputState()
{
    header("headerOutput", "Ausgänge");
    selection("variable-dout:outputState", "Zustand");
}

void HmiItems::level()
{
    enumeration("level", "Zugangskontrolle", 0, Levels);
}

void HmiItems::level2()
{
    enumeration("level2", "Zugangskontr. V2", 0, Levels);
}

void HmiItems::selection(const char *key, const char *caption)
{
    append(key, caption, QStringLiteral("{-}"), QStringLiteral("..."));
}
