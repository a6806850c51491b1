#pragma once
// The selection field: the text that a list of "value=text" entries gives
// the value of an analog output. A click makes the display open its choice
// pad with the list, whose choice is written to the output.

#include "hmcguarded.h"

#include <QMap>
#include <QString>

class HmcSelect : public HmcGuarded
{
    Q_OBJECT

public:
    explicit HmcSelect(QWidget *parent);

    void buildProperties() override;
    void initialize() override;
    void list(QList<QVariant> &values, QStringList &texts) override;
    // The texts of the list are read again after a change of language.
    void propertiesLoaded() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The text of each value; of values listed twice, the later one.
    QMap<int, QString> valueTexts;
};
