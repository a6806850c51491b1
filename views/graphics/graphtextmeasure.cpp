#include "graphtextmeasure.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace {

std::atomic<int> g_screenGeneration{0};

// The screen's measure remembers the widths it shaped: a page shows the same
// pin and type names on thousands of blocks, and shaping a text costs far
// more than looking it up. Bounded, as block names are each their own, and
// forgotten when fonts are added or removed, which can change what a font
// resolves to.
class CachedScreenMeasure : public GraphTextMeasure
{
public:
    int width(const QFont &font, const QString &text) const override
    {
        QMutexLocker lock(&mutex);
        if (!watching) {
            watching = true;
            if (auto app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
                QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [this] {
                    QMutexLocker relock(&mutex);
                    cache.clear();
                    entries = 0;
                    ++g_screenGeneration;
                });
            }
        }
        QHash<QString, int> &widths = cache[font];
        const auto found = widths.constFind(text);
        if (found != widths.constEnd())
            return found.value();
        if (++entries > MaxEntries) {
            cache.clear();
            entries = 1;
        }
        const int measured = GraphTextMeasure::width(font, text);
        cache[font].insert(text, measured);
        return measured;
    }

private:
    static constexpr int MaxEntries = 200000;
    mutable QMutex mutex;
    mutable QHash<QFont, QHash<QString, int>> cache;
    mutable int entries = 0;
    mutable bool watching = false;
};

} // namespace

int GraphTextMeasure::width(const QFont &font, const QString &text) const
{
    return QFontMetrics(font).horizontalAdvance(text);
}

int GraphTextMeasure::height(const QFont &font) const
{
    return QFontMetrics(font).height();
}

int GraphTextMeasure::lineSpacing(const QFont &font) const
{
    return QFontMetrics(font).lineSpacing();
}

const GraphTextMeasure *GraphTextMeasure::screen()
{
    static const CachedScreenMeasure measure;
    return &measure;
}

int GraphTextMeasure::screenGeneration()
{
    return g_screenGeneration.load();
}
