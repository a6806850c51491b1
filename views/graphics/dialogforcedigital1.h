#pragma once

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLabel;

// Forcing of a 1-bit digital forcing block: on/off and the bits of value
// (check box Zn is bit n - 1; higher bits come back 0).
class DialogForceDigital1 : public QDialog
{
    Q_OBJECT

public:
    explicit DialogForceDigital1(QWidget *parent = nullptr);

    bool active = false;
    qint32 value = 0;

public slots:
    int exec() override;
    void done(int result) override;

private:
    QCheckBox *checkBoxActive = nullptr;
    QLabel *labels[1] = {};
    QCheckBox *checkBoxes[1] = {};
    QDialogButtonBox *buttonBox = nullptr;
};
