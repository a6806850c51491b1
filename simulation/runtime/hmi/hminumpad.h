#pragma once

#include "hmibasewidget.h"

#include <QStringList>
#include <QVariant>

namespace HmiLib2 {

// The numeric pad: whole numbers, floats, times, dates, dotted addresses
// and passwords typed on fifteen touch keys. The type of the value it is
// opened with chooses how the entry is set up and checked; the result comes
// back by a signal after the pad has closed (and deleted) itself.
class HmiNumPad : public HmiBaseWidget
{
    Q_OBJECT

public:
    enum Mode { Number = 0, Address = 1, Date = 2, Time = 3, Password = 4 };

    explicit HmiNumPad(QWidget *parent = nullptr);
    ~HmiNumPad() override;

    // Call before setValue, which reads offAllowed.
    void setLimits(const QVariant &min, const QVariant &max, bool offAllowed);
    void setValue(const QVariant &item, const QVariant &value, int mode);
    void setPasswords(const QStringList &passwords);
    void setPassword(const QString &password);

    // For the tests and the callers' checks: the entry as typed.
    QString text() const;

signals:
    void accepted(const QVariant &item, const QVariant &value);
    void rejected(const QVariant &item);

public slots:
    void slotButtonReleased(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Private;
    Private *d;
};

} // namespace HmiLib2
