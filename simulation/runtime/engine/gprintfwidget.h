#pragma once

#include <QByteArray>
#include <QTextEdit>

#include <memory>

// The read-only view of the debug console. It keeps everything received
// since the last clear; while paused it only collects. The last one made
// receives gprintf's output.
class GprintfWidget : public QTextEdit
{
    Q_OBJECT

public:
    explicit GprintfWidget(QWidget *parent = nullptr);
    ~GprintfWidget() override;

    QString bufferText() const;
    bool isPaused() const;

    // For gprintf, from any thread.
    static bool hasConsoleTarget();
    static bool postToConsole(const QByteArray &text);

public slots:
    void slotAppendText(QByteArray text);
    void slotSetPause(bool flag);
    void slotClear();

private:
    class Private;
    std::unique_ptr<Private> d;
};
