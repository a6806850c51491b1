/*
 * Fills a list with pairs of text and value and reports the chosen value together with an ident
 * the caller handed in. The entries go in first, then setValue stores the ident and marks the
 * current one; a click on the list comes back through slotItemClicked.
 */
#include "hmienumpad.h"

#include "hmiheaderwidget.h"
#include "hmilistbox.h"
#include "hmipadsupport.h"

namespace HmiLib2 {

HmiEnumPad::HmiEnumPad(QWidget *parent)
    : HmiBaseWidget(parent)
{
    setBackButtonVisible(true);
    setInfoVisible(false);
    connect(listBox(), &HmiListBox::itemClicked, this, &HmiEnumPad::slotItemClicked);
    // The device keys move through the list, choose an entry and go back.
    connectKeyCycle(this, listBox(), SLOT(slotKeyCycle()));
    connectKeyCycle(this, headerWidget(), SLOT(slotKeyCycle()));
}

HmiEnumPad::~HmiEnumPad() = default;

void HmiEnumPad::addItem(const QString &text, const QVariant &value)
{
    listBox()->addItem(text, value, 1);
}

void HmiEnumPad::addItems(const QMap<int, QString> &items)
{
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        addItem(it.value(), it.key());
}

void HmiEnumPad::setValue(const QVariant &ident, const QVariant &value)
{
    m_ident = ident;
    listBox()->setCurrentValue(value);
}

int HmiEnumPad::count() const
{
    return listBox()->count();
}

void HmiEnumPad::addRange(int first, int last, bool zeroIsOff)
{
    // The counter has 64 bits, so a last of INT_MAX still ends the loop; a first above last adds
    // nothing.
    for (qint64 i = first; i <= last; ++i)
        addItem(zeroIsOff && i == 0 ? QStringLiteral("---") : QString::number(i), int(i));
}

void HmiEnumPad::slotItemClicked(const QVariant &value)
{
    // The pad is closed before the receivers of accepted run.
    close();
    emit accepted(m_ident, value);
}

} // namespace HmiLib2
