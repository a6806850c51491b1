#include "hmiitems.h"

#include "qoxpropertyitemlist.h"
#include "translatetext.h"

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

void HmiItems::selection(const char *key, const char *caption)
{
    append(key, caption, QStringLiteral("{-}"), QStringLiteral("..."));
}
