#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace HmiLib2 {

class HmiAutoScreen;

// Makes the device screen of a block type: from a screen library named in
// HMI.conf, else from the built-in screens. Remembers the last screen it
// made so that screen can ask for its block's parameter page.
class HmiAutoScreenCreator : public QObject
{
    Q_OBJECT
public:
    explicit HmiAutoScreenCreator(QObject *parent = nullptr);
    ~HmiAutoScreenCreator() override;

    // The new screen (a child of parent, not yet shown), null when the block
    // type has none.
    HmiAutoScreen *create(QWidget *parent, int blockType, int instance);

    QWidget *mainWindow() const;
    HmiAutoScreen *lastScreen() const;
    QString lastTitle() const;
    int lastBlockType() const;
    int lastInstance() const;

public slots:
    void slotCallParameterPage();

private:
    static HmiAutoScreen *libraryScreen(const QString &path, QWidget *parent, int blockType);
    static HmiAutoScreen *builtInScreen(QWidget *parent, int blockType);

    QPointer<QWidget> m_mainWindow;
    QPointer<HmiAutoScreen> m_lastScreen;
    QString m_lastTitle;
    int m_lastBlockType = 0;
    int m_lastInstance = 0;
};

} // namespace HmiLib2
