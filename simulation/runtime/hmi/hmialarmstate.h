#pragma once

#include <QWidget>

namespace HmiLib2 {

// One line of an alarm list: text, state image and, for an alarm waiting
// for acknowledgement, a yes/no question before it reports `quitAlarm`.
class HmiAlarmState : public QWidget
{
    Q_OBJECT

public:
    explicit HmiAlarmState(QWidget *parent = nullptr);
    ~HmiAlarmState() override;

    void setIndex(int index);
    void setText(const QString &text);
    QString text() const;
    void setState(int state);
    // The caller keeps the image alive.
    void setStatePixmap(const QPixmap *pixmap);

signals:
    void quitAlarm(int index);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void slotFinished(int result);

private:
    class Private;
    Private *d;
};

} // namespace HmiLib2
