#pragma once

#include "hmiautoscreen.h"

#include <QPixmap>

namespace HmiLib2 {

class HmiAlarmState;

// The operator screen of the alarm list block ALARML (block type 301): the
// block's four alarms with their texts and state images; an alarm that waits
// for acknowledgement is acknowledged on its line.
class HmiAutoScreenAlarm : public HmiAutoScreen
{
    Q_OBJECT

public:
    explicit HmiAutoScreenAlarm(QWidget *parent);
    ~HmiAutoScreenAlarm() override;

    void setInstance(int instance) override;

    static constexpr int BlockType = 301;
    static constexpr int AlarmCount = 4;

public slots:
    void slotScreenCycle();

private slots:
    void slotQuitAlarm(int index);

private:
    HmiAlarmState *m_lines[AlarmCount] = {};
    // The lines only point at them: they live as long as the screen.
    QPixmap m_stateImages[AlarmCount];
};

} // namespace HmiLib2
