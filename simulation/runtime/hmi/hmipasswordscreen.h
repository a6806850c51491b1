#pragma once

#include "hmiautoscreen.h"

#include <QVariant>

class QLabel;

namespace HmiLib2 {

class HmiNumPad;
class HmiPictureButton;

// The login screen of the device's access levels: the current level, login
// with the code of a level and logout to the base level.
class HmiPasswordScreen : public HmiAutoScreen
{
    Q_OBJECT
public:
    explicit HmiPasswordScreen(QWidget *parent);
    ~HmiPasswordScreen() override;

    QLabel *levelLabel() const;
    HmiPictureButton *loginButton() const;
    HmiPictureButton *logoutButton() const;
    HmiNumPad *pad() const;

public slots:
    void show();

private slots:
    void slotLoginClicked(QString text);
    void slotLogoutClicked(QString text);
    void slotUpdate();
    void slotPasswordDone(QVariant result, QVariant text);

private:
    class Private;
    Private *d;
};

} // namespace HmiLib2
