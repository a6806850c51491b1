#pragma once

#include "hmibasewidget.h"

#include <QVariant>

namespace HmiLib2 {

// The mask pad: eight bits set or cleared with eight check boxes; "OK"
// closes it and emits the bits. The back button closes it without a signal.
class HmiMaskPad : public HmiBaseWidget
{
    Q_OBJECT

public:
    explicit HmiMaskPad(QWidget *parent = nullptr);
    ~HmiMaskPad() override;

    // Box i shows bit i (lsbFirst) or bit 7 − i.
    void setValue(const QVariant &ident, const QVariant &value, bool lsbFirst);

signals:
    void accepted(const QVariant &ident, const QVariant &value);

public slots:
    void slotButtonReleased(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Private;
    Private *d;
};

} // namespace HmiLib2
