#include "gprintfwidget.h"

#include <QMetaObject>
#include <QTextCursor>

#include <atomic>
#include <mutex>

namespace {

std::atomic<GprintfWidget *> g_target{nullptr};
// Held while a text is posted and while the target goes away, so that no
// thread posts to a view that is being destroyed.
std::mutex g_targetMutex;

QString upToZero(const QByteArray &text)
{
    const int zero = text.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? text : text.left(zero));
}

} // namespace

class GprintfWidget::Private
{
public:
    QString buffer;
    bool paused = false;
};

GprintfWidget::GprintfWidget(QWidget *parent)
    : QTextEdit(parent)
    , d(new Private)
{
    setReadOnly(true);
    std::lock_guard<std::mutex> lock(g_targetMutex);
    g_target = this;
}

GprintfWidget::~GprintfWidget()
{
    std::lock_guard<std::mutex> lock(g_targetMutex);
    GprintfWidget *self = this;
    g_target.compare_exchange_strong(self, nullptr);
}

bool GprintfWidget::hasConsoleTarget()
{
    return g_target.load() != nullptr;
}

bool GprintfWidget::postToConsole(const QByteArray &text)
{
    std::lock_guard<std::mutex> lock(g_targetMutex);
    GprintfWidget *target = g_target.load();
    if (!target)
        return false;
    return QMetaObject::invokeMethod(target, "slotAppendText", Qt::QueuedConnection,
                                     Q_ARG(QByteArray, text));
}

QString GprintfWidget::bufferText() const
{
    return d->buffer;
}

bool GprintfWidget::isPaused() const
{
    return d->paused;
}

void GprintfWidget::slotAppendText(QByteArray text)
{
    // Buffer and view decode alike, so an unpause shows the same text.
    const QString decoded = upToZero(text);
    d->buffer += decoded;
    if (d->paused)
        return;
    moveCursor(QTextCursor::End);
    insertPlainText(decoded);
    moveCursor(QTextCursor::End);
}

void GprintfWidget::slotSetPause(bool flag)
{
    d->paused = flag;
    if (flag)
        return;
    setPlainText(d->buffer);
    moveCursor(QTextCursor::End);
}

void GprintfWidget::slotClear()
{
    clear();
    d->buffer.clear();
}
