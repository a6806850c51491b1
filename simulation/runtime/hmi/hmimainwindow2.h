#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;

namespace HmiLib2 {

// The simulated device's display: 320 x 240 pixels, one 100 ms cycle that
// follows the keys and the device state, builds and closes the screens,
// asks the USB questions and hands the picture of the whole display on
// after every cycle. It creates the display's singletons and reaches the
// runtime only through the display's Modbus client and data client.
class HmiMainWindow2 : public QWidget
{
    Q_OBJECT

public:
    // Where the user screens and the device menu tree plug in: a factory
    // makes the screen as a child of the window. The user-screen factory
    // answers null when the HMI file has no user screens, and otherwise a
    // user screen showing `screen` (1-based); the menu factory the menu tree
    // at its root, back not allowed (`screen` unused). The window shows
    // and remembers it.
    using ScreenFactory = std::function<QWidget *(HmiMainWindow2 *window, int screen)>;

    explicit HmiMainWindow2(QWidget *parent = nullptr);
    ~HmiMainWindow2() override;

    void setLibraryPath(const QString &path);
    void setConfFilePath(const QString &path);
    void setDataPath(const QString &path);
    void setFbLibraries(const QStringList &libraries);
    void setHmiLibraries(const QStringList &libraries);
    QString libraryPath() const;
    QString confFilePath() const;
    QString dataPath() const;
    QStringList fbLibraries() const;
    QStringList hmiLibraries() const;

    void init(int ident, qint64 processId);
    bool loadFile();

    int ident() const;
    qint64 processId() const;
    int cycleCount() const;
    int keyMask() const;
    int deviceState() const;
    // 0 none, 1 firmware prompt open, 2 project prompt open.
    int usbPhase() const;
    // The screen the user sees: the window when none is shown.
    QWidget *topScreen() const;
    QWidget *menuScreen() const;
    QWidget *userScreen() const;
    QWidget *usbConfirm() const;
    QPixmap testPicture() const;
    QPixmap connectionPicture() const;

    // For every window of the process; without one nothing is built.
    static void setUserScreenFactory(ScreenFactory factory);
    static void setMenuScreenFactory(ScreenFactory factory);

public slots:
    void start();
    void cycle();
    void slotKeySim(int mask);
    void slotKeySim(int key, bool flag);
    void slotMouseSim(bool down, int x, int y);
    void slotScreenshot();
    void slotReloadProg3();
    void slotCallUserScreen(QVariant item);
    void slotUpdateLocale();
    void slotUsbConfirm(bool yes);
    void slotCloseMain();

signals:
    void keyCycle();
    void setKeyMask(int mask);
    void screenCycle();
    void cycleDone(QPixmap pixmap);
    void closeHmiMainWidget();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool usbStep();
    void openBaseScreen();
    void closeScreens();
    void openInfoScreen(QWidget *top);

    struct Private;
    Private *d;
};

} // namespace HmiLib2
