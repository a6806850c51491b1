#pragma once

#include "hmibasewidget.h"
#include "hmicontrolclass.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QVariant>

namespace HmiLib2 {

class HmiLevelBox;
class HmiMainWindow2;

// The project's user screens: one screen of the HMI file at a time, its
// controls bound to the runtime's values through the data client.
class HmiUserWidget : public HmiBaseWidget
{
    Q_OBJECT
public:
    explicit HmiUserWidget(QWidget *parent);
    ~HmiUserWidget() override;

    // 1 when screen n (1-based) was built, 0 otherwise.
    int showScreen(int screen);

    int currentScreen() const;
    int previousScreen() const;
    QColor backgroundColor() const;
    int backgroundPicture() const;
    QList<HmiControlClass *> controls() const;
    HmiLevelBox *levelBox() const;

    // The window's base screen: a user screen showing `screen`, or null
    // when the HMI file holds no user screens.
    static QWidget *createOnWindow(HmiMainWindow2 *window, int screen);

public slots:
    // One value per comm entry, in registration order. The signature is the
    // one the window invokes by name.
    void updateScreen(QList<QVariant> data);
    void refreshTexts();

    void slotControlPressed(HmiControlClass *control);
    void slotControlReleased(HmiControlClass *control);
    void slotControlLocked(HmiControlClass *control);
    void slotControlCheckLevel2(HmiControlClass *control, bool &blocked);
    void slotEditDone(QVariant item, QVariant value);
    void slotLanguageDone(QVariant item, QVariant value);
    void slotPasswordDone(QVariant item, QVariant value);
    void slotLevelPasswordDone(int result);
    void childDestroyed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void openMenu(int target);
    void openBlockScreen(int kind, int instance);

    class Private;
    Private *d;
};

// True when some screen of the HMI file starts with a control element.
bool hmiUserScreensExist();

} // namespace HmiLib2
