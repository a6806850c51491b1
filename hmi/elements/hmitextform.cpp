/*
 * Writes an element's lines one call at a time: the public methods end in value(), which takes an
 * item's text, or in choice(), which takes its aux value. Both append to the caller's list, so the
 * order of calls in a compile is the order of the lines.
 */
#include "hmitextform.h"

#include "qoxpropertyitemlist.h"

#include <QStringList>

namespace {

const QString Missing = QStringLiteral("<NULL>");

} // namespace

HmiTextForm::HmiTextForm(const QoxPropertyItemList *list, QStringList &lines)
    : m_list(list)
    , m_lines(lines)
{
}

void HmiTextForm::value(const char *kind, const char *key)
{
    m_lines.append(QLatin1String(kind) + (m_list ? m_list->itemText(QString::fromUtf8(key)) : Missing));
}

void HmiTextForm::choice(const char *kind, const char *key)
{
    // An aux value never set and a null list both leave the kind alone, such as "V:".
    const QVariant aux = m_list ? m_list->itemAuxValue(QString::fromUtf8(key)) : QVariant();
    m_lines.append(QLatin1String(kind) + (aux.isValid() ? aux.toString() : QString()));
}

void HmiTextForm::geometry()
{
    for (const char *key : {"x", "y", "width", "height"})
        number(key);
}

void HmiTextForm::number(const char *key)
{
    value("S:", key);
}

void HmiTextForm::text(const char *key)
{
    value("T:", key);
}

void HmiTextForm::translatedText(const char *key)
{
    value("T:", key);
    // value() has just appended a line, so last() is that one: "T:Text" for key "text1" becomes
    // "T:Text\ttext1".
    m_lines.last() += QLatin1Char('\t') + QString::fromUtf8(key);
}

void HmiTextForm::color(const char *key)
{
    value("C:", key);
}

void HmiTextForm::colors(int n)
{
    // For n = 2 the keys are "textColor2", "backColor2" and "frameColor2", in this order.
    const QByteArray number = QByteArray::number(n);
    for (const char *kind : {"textColor", "backColor", "frameColor"})
        color((kind + number).constData());
}

void HmiTextForm::textLook(int n)
{
    translatedText(("text" + QByteArray::number(n)).constData());
    colors(n);
}

void HmiTextForm::decimal(const char *key)
{
    value("F:", key);
}

void HmiTextForm::picture(const char *key)
{
    choice("P:", key);
}

void HmiTextForm::link(const char *key)
{
    choice("V:", key);
}

void HmiTextForm::hideAndLock()
{
    link("variable-dinp:hidden");
    link("variable-dinp:locked");
}

void HmiTextForm::screen(const char *key)
{
    choice("H:", key);
}
