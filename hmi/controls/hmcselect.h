#pragma once
// The selection field: the text that a list of "value=text" entries gives
// the value of an analog output. A click makes the display open its choice
// pad with the list, whose choice is written to the output.

#include "hmicontrolclass.h"

#include <QMap>
#include <QString>

class HmcSelect : public HmiControlClass
{
    Q_OBJECT

public:
    explicit HmcSelect(QWidget *parent);

    void buildProperties() override;
    void initialize() override;
    void updateState() override;
    bool isLocked() override;
    void list(QList<QVariant> &values, QStringList &texts) override;
    int level2() override;
    // The texts of the list are read again after a change of language.
    void propertiesLoaded() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The text of each value; of values listed twice, the later one.
    QMap<int, QString> valueTexts;
};
