/*
 * Builds a control's property model one row at a time; a row's number is simply its place in the
 * order of calls. The public methods go through append, which sets caption, key and type, and then
 * add the roles their kind of row needs. Controls read these rows back by fixed numbers, so
 * adding, dropping or reordering a call means renumbering the control's Row enum.
 */
#include "hmcrows.h"

#include <QFont>
#include <QStandardItem>
#include <QStringList>

namespace {

// What an unlinked input, output or picture row shows as its value.
const QString NoLink = QStringLiteral("{-}");

} // namespace

HmcRows::HmcRows(HmiControlClass *control)
    : m_control(control)
{
}

QString HmcRows::tr(const char *text) const
{
    // metaObject() is virtual and gives the control's actual class as the context. During a base
    // class constructor it would still name the base, so rows must be built once the control is
    // fully constructed.
    return m_control->metaObject()->tr(text, nullptr);
}

QStandardItem *HmcRows::append(const QString &key, const char *caption, HmiControlClass::RowType type)
{
    auto *item = new QStandardItem(tr(caption));
    item->setData(key, HmiControlClass::KeyRole);
    item->setData(int(type), HmiControlClass::TypeRole);
    // The model takes ownership of the item; callers only use the returned pointer to add more
    // roles.
    m_control->model.appendRow(item);
    return item;
}

void HmcRows::properties(const QString &name, int width, int height)
{
    header("paraHeaderProperties", "Eigenschaften");
    value("paraName", "Name", HmiControlClass::String, name);
    value("paraX", "x", HmiControlClass::Short, 0);
    value("paraY", "y", HmiControlClass::Short, 0);
    value("paraWidth", "Breite", HmiControlClass::Short, width);
    value("paraHeight", "Höhe", HmiControlClass::Short, height);
}

void HmcRows::header(const char *key, const char *caption)
{
    append(QString::fromLatin1(key), caption, HmiControlClass::Header);
}

void HmcRows::value(const char *key, const char *caption, HmiControlClass::RowType type, const QVariant &value)
{
    append(QString::fromLatin1(key), caption, type)->setData(value, HmiControlClass::ValueRole);
}

void HmcRows::font()
{
    value("paraFont", "Font", HmiControlClass::Font, QFont(QStringLiteral("DejaVu Sans"), 12, 50, false));
}

void HmcRows::enumeration(const char *key, const char *caption, int value,
                          std::initializer_list<const char *> entries, int first)
{
    QStandardItem *item = append(QString::fromLatin1(key), caption, HmiControlClass::Enum);
    item->setData(value, HmiControlClass::ValueRole);
    QStringList list;
    int number = first;
    // Each entry carries its number behind a tilde: alignment() starts at 1 and yields
    // "linksbündig~1" (translated), then 2 and 3. The row's value is that number, not the position
    // in the list.
    for (const char *entry : entries)
        list.append(tr(entry) + QLatin1Char('~') + QString::number(number++));
    item->setData(list, HmiControlClass::EntriesRole);
}

void HmcRows::alignment()
{
    enumeration("paraAlignment", "Ausrichtung", 1, {"linksbündig", "zentriert", "rechtsbündig"}, 1);
}

void HmcRows::level(const char *key, const char *caption)
{
    enumeration(key, caption, 0, {"---", "Ebene 1", "Ebene 2", "Ebene 3"}, 0);
}

void HmcRows::colors(const char *suffix, const QColor &fore, const QColor &back, const QColor &frame)
{
    // The order text, background, frame is what HmcLook::colors expects from its first row on.
    // Suffix "2" gives paraForeColor2, paraBackColor2 and paraFrameColor2.
    const QString number = QString::fromLatin1(suffix);
    append(QStringLiteral("paraForeColor") + number, "Farbe", HmiControlClass::Color)
        ->setData(fore, HmiControlClass::ValueRole);
    append(QStringLiteral("paraBackColor") + number, "Hintergrund", HmiControlClass::Color)
        ->setData(back, HmiControlClass::ValueRole);
    append(QStringLiteral("paraFrameColor") + number, "Rahmen", HmiControlClass::Color)
        ->setData(frame, HmiControlClass::ValueRole);
}

void HmcRows::image(const char *key)
{
    QStandardItem *item = append(QString::fromLatin1(key), "Bild", HmiControlClass::Image);
    // No ImageRole is set, so HmcLook::picture returns a null picture until one is stored.
    item->setData(NoLink, HmiControlClass::ValueRole);
    item->setData(-1, HmiControlClass::EntriesRole);
}

void HmcRows::input(const char *key, const char *caption, HmiControlClass::RowType type, const QVariant &current)
{
    QStandardItem *item = append(QString::fromLatin1(key), caption, type);
    item->setData(NoLink, HmiControlClass::ValueRole);
    item->setData(-1, HmiControlClass::InputRole);
    // An unlinked input keeps this value, since the cycle writes only linked ones: an unlinked
    // lock input stays false and never locks the control.
    item->setData(current, HmiControlClass::CurrentRole);
}

void HmcRows::output(const char *key, const char *caption, HmiControlClass::RowType type, const QVariant &set)
{
    QStandardItem *item = append(QString::fromLatin1(key), caption, type);
    item->setData(NoLink, HmiControlClass::ValueRole);
    item->setData(-1, HmiControlClass::InputRole);
    // The value goes into SetRole, not CurrentRole as for an input; HmcEditor paints its number
    // from there.
    item->setData(set, HmiControlClass::SetRole);
}

void HmcRows::screenOutput(const char *key, const char *caption, const QVariant &set)
{
    QStandardItem *item = append(QString::fromLatin1(key), caption, HmiControlClass::ScreenOutput);
    item->setData(NoLink, HmiControlClass::ValueRole);
    // Here the -1 sits in EntriesRole, as in image(), while input() and output() keep theirs in
    // InputRole.
    item->setData(-1, HmiControlClass::EntriesRole);
    item->setData(set, HmiControlClass::SetRole);
}
