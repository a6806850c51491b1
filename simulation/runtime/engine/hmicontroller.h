#pragma once
// The display side of the simulated device: the HMI window, the shared block
// text libraries and the HMI tool server. The window and the tool server are
// made by init; the controller never deletes the window (closing it does).

#include <QObject>
#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <QStringList>

class HmiToolServer;
class QWidget;

namespace HmiLib2 {
class HmiMainWindow2;
class TextLibrary2;
}

class HmiController : public QObject
{
    Q_OBJECT

public:
    explicit HmiController(QObject *parent = nullptr);
    ~HmiController() override;

    void setParentWidget(QWidget *parent);
    QWidget *parentWidget() const;
    void setHideDisplay(bool hide);
    bool hideDisplay() const;
    void init(int ident, qint64 pid);
    int ident() const;
    // Null before init.
    HmiLib2::HmiMainWindow2 *hmiWindow() const;
    // The port the tool server is to listen on: 503 for identity 1, else 513.
    static int toolServerPort(int ident);
    // Null before init.
    HmiToolServer *toolServer() const;
    // Listens on the simulation's address and port rule; the port bound, or
    // -1 (with a "### listen error" line). A privileged port refused to a
    // normal user moves to its fallback with a log line, as the device's own
    // ports do.
    int listenToolServer(HmiToolServer *server, int port);

    // The process-wide block text library the text queries go to.
    HmiLib2::TextLibrary2 *textLibrary() const;
    int textLibraryCount() const;
    QByteArray textDatabase(int library) const;
    QByteArray textDatabase2(int library) const;
    QString libraryText(int library, int id) const;
    QString text(int library, int id, int language) const;
    void setLanguage(const QString &language);
    QStringList libraryList(int library) const;
    QStringList cachedLibraryList(int library, int language) const;

signals:
    void hmiCycleDone(QPixmap screen);
    void appendLogFile(const QString &text);

public slots:
    void slotCycleDone(QPixmap screen);

private:
    void createWindow();

    struct Private;
    Private *d = nullptr;
};
