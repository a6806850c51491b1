#include "tableitem.h"

#include <cmath>

namespace {
// The default locale in force when the library is loaded.
const QLocale loadLocale;
} // namespace

TableItem::TableItem(const QString &text, int type)
    : QTableWidgetItem(text, type)
{
}

TableItem::TableItem(const QString &text, bool editable, bool selectable)
    : QTableWidgetItem(text)
{
    setEditable(editable);
    setSelectable(selectable);
}

TableItem::~TableItem() = default;

void TableItem::setFlag(Qt::ItemFlag flag, bool on)
{
    setFlags(on ? flags() | flag : flags() & ~flag);
}

void TableItem::setEditable(bool on)
{
    setFlag(Qt::ItemIsEditable, on);
}

void TableItem::setSelectable(bool on)
{
    setFlag(Qt::ItemIsSelectable, on);
}

void TableItem::setCheckable(bool on)
{
    if (!isCheckable())
        return;
    if (on)
        setCheckState(Qt::Unchecked);
    else
        setFlag(Qt::ItemIsUserCheckable, false);
}

void TableItem::setChecked(bool on)
{
    setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

bool TableItem::isChecked() const
{
    return isCheckable() && checkState() == Qt::Checked;
}

// The default locale as it stands, without group separators: "12.5" typed
// in German is twelve and a half, not 125.
static QLocale typedLocale()
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    return locale;
}

double TableItem::toDouble(const QString &text)
{
    bool ok = false;
    double value = typedLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    // "inf" and "nan" read as numbers, but no limit may be one.
    return ok && std::isfinite(value) ? value : 0.0;
}

int TableItem::toInt(const QString &text)
{
    bool ok = false;
    int value = typedLocale().toInt(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toInt(text.trimmed(), &ok);
    return ok ? value : 0;
}

QString TableItem::toText(double value, const QLocale *locale)
{
    QString text = QString::number(value, 'g', 6);
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    text.replace(QLatin1Char('.'), (locale ? *locale : loadLocale).decimalPoint());
    return text;
}

QString TableItem::toText(double value)
{
    return toText(value, &loadLocale);
}
