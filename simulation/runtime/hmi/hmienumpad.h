#pragma once

#include "hmibasewidget.h"

#include <QMap>
#include <QVariant>

namespace HmiLib2 {

// The enumeration pad: one entry of a list, chosen by a tap or by the
// device keys. The back button closes it without a signal.
class HmiEnumPad : public HmiBaseWidget
{
    Q_OBJECT

public:
    explicit HmiEnumPad(QWidget *parent = nullptr);
    ~HmiEnumPad() override;

    void addItem(const QString &text, const QVariant &value);
    void addItems(const QMap<int, QString> &items);
    // Selects the first entry of that value and scrolls it to the top.
    void setValue(const QVariant &ident, const QVariant &value);
    int count() const;
    void addRange(int first, int last, bool zeroIsOff);

signals:
    void accepted(const QVariant &ident, const QVariant &value);

public slots:
    void slotItemClicked(const QVariant &value);

private:
    QVariant m_ident;
};

} // namespace HmiLib2
