/*
 * Base for display controls: a widget whose properties are rows of an item model, each found by
 * its key and holding several values under different roles. Mouse events, locking and hiding share
 * one pressed flag, which decides whether a release is still owed to the listeners of
 * controlPressed(). Many methods are plain defaults for subclasses to replace, such as the lock,
 * range, list and level queries. Writing a row's SetRole calls valueChanged(), and applyHidden()
 * shows or hides the control from a row's CurrentRole.
 */
#include "hmicontrolclass.h"

#include <QColor>
#include <QStandardItem>
#include <QtDebug>

HmiControlClass::HmiControlClass(QWidget *parent)
    : QWidget(parent)
{
}

HmiControlClass::~HmiControlClass() = default;

void HmiControlClass::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    // A hidden control can't be released by the pointer any more.
    if (!visible && pressed) {
        // Cleared before the signal, so a slot that hides the control again does not cause a
        // second release.
        pressed = false;
        emit controlReleased(this);
    }
}

void HmiControlClass::mousePressEvent(QMouseEvent *)
{
    if (isLocked()) {
        if (pressed) {
            pressed = false;
            update();
        }
        return;
    }
    pressed = true;
    update();
    emit controlPressed(this);
}

void HmiControlClass::mouseReleaseEvent(QMouseEvent *)
{
    // A release without a press accepted here, for example after the control was hidden while
    // held, is ignored.
    if (!pressed)
        return;
    pressed = false;
    update();
    if (!isLocked())
        emit controlReleased(this);
}

void HmiControlClass::buildProperties()
{
}

void HmiControlClass::initialize()
{
}

void HmiControlClass::applyGeometry()
{
    // A missing row gives an invalid variant, which toInt() turns into 0.
    const int x = propertyValue(QStringLiteral("paraX"), ValueRole).toInt();
    const int y = propertyValue(QStringLiteral("paraY"), ValueRole).toInt();
    const int width = propertyValue(QStringLiteral("paraWidth"), ValueRole).toInt();
    const int height = propertyValue(QStringLiteral("paraHeight"), ValueRole).toInt();
    setGeometry(x, y, width, height);
}

void HmiControlClass::updateState()
{
    // The display waits for the release of a press; a control locked while
    // held gives it at the next cycle.
    if (isLocked() && pressed) {
        // With the flag cleared, later cycles do not repeat the signal.
        pressed = false;
        update();
        emit controlReleased(this);
    }
}

int HmiControlClass::state()
{
    return -1;
}

void HmiControlClass::valueChanged(const QVariant &)
{
}

// Returns the number of rows in the model, including rows without an item, which are not printed.
int HmiControlClass::dump()
{
    qDebug().noquote() << QStringLiteral("HmiControlClass::dump") << objectName();
    const int rows = model.rowCount();
    for (int row = 0; row < rows; ++row) {
        const QStandardItem *item = model.item(row, 0);
        if (!item)
            continue;
        const int type = item->data(TypeRole).toInt();
        const QVariant caption = item->data(Qt::DisplayRole);
        const QVariant value = item->data(ValueRole);
        QString text;
        if (type == Color) {
            const QColor color = value.value<QColor>();
            // Alpha comes first and each part has two hex digits: opaque red is #ffff0000.
            text = QStringLiteral("#%1%2%3%4")
                       .arg(color.alpha(), 2, 16, QLatin1Char('0'))
                       .arg(color.red(), 2, 16, QLatin1Char('0'))
                       .arg(color.green(), 2, 16, QLatin1Char('0'))
                       .arg(color.blue(), 2, 16, QLatin1Char('0'));
        } else if (type == Font) {
            // A font's text separates its fields with commas, as the printed line does, so they
            // are replaced.
            text = value.toString().replace(QLatin1Char(','), QLatin1Char(';'));
        } else {
            text = value.toString();
        }
        // All four texts go into one arg() call, so a %1 inside a property value is printed as it
        // is and not filled in.
        qDebug().noquote() << QStringLiteral("%1 =\ttype:%2,\ttext:%3,\tdefault:%4")
                                  .arg(item->data(KeyRole).toString(), rowTypeName(type),
                                       caption.type() == QVariant::String ? caption.toString() : QString(),
                                       text);
    }
    return rows;
}

bool HmiControlClass::isLocked()
{
    return false;
}

void HmiControlClass::range(float *minimum, float *maximum)
{
    // Either pointer may be null when the caller wants only the other limit.
    if (minimum)
        *minimum = -999.0f;
    if (maximum)
        *maximum = 9999.0f;
}

void HmiControlClass::list(QList<QVariant> &values, QStringList &texts)
{
    // Emptied so that nothing from an earlier call is left in the caller's lists.
    values.clear();
    texts.clear();
}

int HmiControlClass::level()
{
    return 0;
}

QVariant HmiControlClass::propertyValue(const QString &key, int role)
{
    return propertyData(rowOfKey(key), role);
}

bool HmiControlClass::checkLevel2()
{
    bool refused = false;
    // The slot answers by writing to the reference, so it has to run during the emit, through a
    // direct connection. Without a slot the answer stays false, which means not refused.
    emit controlCheckLevel2(this, refused);
    return refused;
}

int HmiControlClass::level2()
{
    return 0;
}

void HmiControlClass::propertiesLoaded()
{
}

QVariant HmiControlClass::propertyData(int row, int role) const
{
    // Row -1, the answer of rowOfKey() for an unknown key, ends here as an invalid variant, so
    // lookups need no check of their own.
    const QStandardItem *item = row >= 0 ? model.item(row, 0) : nullptr;
    return item ? item->data(role) : QVariant();
}

bool HmiControlClass::setPropertyData(int row, const QVariant &value, int role)
{
    QStandardItem *item = row >= 0 ? model.item(row, 0) : nullptr;
    if (!item)
        return false;
    item->setData(value, role);
    // Called after the item holds the new value, and also when the same value is written again;
    // other roles are stored without this call.
    if (role == SetRole)
        valueChanged(value);
    return true;
}

// Searches from the top on each call; if a key occurs twice, the first row wins.
int HmiControlClass::rowOfKey(const QString &key) const
{
    const int rows = model.rowCount();
    for (int row = 0; row < rows; ++row) {
        const QStandardItem *item = model.item(row, 0);
        if (item && item->data(KeyRole).toString() == key)
            return row;
    }
    return -1;
}

bool HmiControlClass::setPropertyValue(const QString &key, const QVariant &value, int role)
{
    return setPropertyData(rowOfKey(key), value, role);
}

// Returns true when the control is to be shown, so the caller can skip further work on a hidden
// one.
bool HmiControlClass::applyHidden(int row)
{
    // Compared in the row's own type: a float 1.0 is true, 0.0 and the
    // initial bool false are not.
    const QVariant current = propertyData(row, CurrentRole);
    QVariant yes(true);
    // True is converted to the row's type and must match exactly: an int 1 hides the control, a 2
    // does not. An invalid value leaves it shown.
    const bool hide = current.isValid() && yes.convert(current.userType()) && current == yes;
    if (hide) {
        // isHidden() reports the control's own state, so a hidden parent alone does not count.
        if (isHidden())
            return false;
        setVisible(false);
        // setVisible() of this class has already cleared the flag, so the release is not sent
        // twice.
        if (pressed) {
            pressed = false;
            emit controlReleased(this);
        }
        return false;
    }
    if (isHidden())
        setVisible(true);
    return true;
}

QString HmiControlClass::formatText(const QString &text, float value) const
{
    // Without a callback the text is returned unchanged.
    return textCallback ? textCallback(text, value) : text;
}

QVariant HmiControlClass::variableValue(const char *name) const
{
    return valueCallback ? valueCallback(name) : QVariant();
}

QString HmiControlClass::rowTypeName(int type)
{
    // The position in this list is the type number, so the order must match the row types: 3 gives
    // "Short". A number outside the list is printed as digits.
    static const char *const names[] = {"Header", "Enum", "Int", "Short", "Long", "Float",
                                        "String", "StringList", "Color", "Font", "Image",
                                        "AInput", "DInput", "AOutput", "DOutput", "ScreenOutput"};
    if (type >= 0 && type < int(sizeof names / sizeof names[0]))
        return QLatin1String(names[type]);
    return QString::number(type);
}
