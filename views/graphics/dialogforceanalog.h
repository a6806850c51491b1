#pragma once

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QGridLayout;
class QLineEdit;

// Forcing of an analog forcing block: on/off and one real value.
class DialogForceAnalog : public QDialog
{
    Q_OBJECT

public:
    explicit DialogForceAnalog(QWidget *parent = nullptr);

    bool active = false;
    float value = 0;

    // The text as a number: C form, or under German the German form, never
    // with group separators. False when it is neither.
    static bool readValue(const QString &text, float &result);

public slots:
    int exec() override;
    void done(int result) override;

private:
    QGridLayout *gridLayout = nullptr;
    QCheckBox *checkBoxActive = nullptr;
    QLineEdit *lineEdit = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
