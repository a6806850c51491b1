/*
 * Holds the project's descriptive fields, announces a new modification time and prints the fields
 * as a sheet. Printing goes down the painter's clip, moving the top of one rectangle past each
 * caption and value.
 */
#include "infomodel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QVariantMap>

InfoModel::InfoModel(QObject *parent)
    : QObject(parent)
{
}

void InfoModel::clear()
{
    name.clear();
    version.clear();
    description.clear();
    created = QDateTime();
    // Assigned directly, so clearing emits no updateTime.
    modified = QDateTime();
    languages.clear();
}

void InfoModel::setModified(const QDateTime &time)
{
    modified = time;
    emit updateTime();
}

QString InfoModel::limitText(const QString &text, int limit)
{
    if (text.size() <= limit)
        return text;
    // A negative limit counts as zero. For "a" and one emoji (three units) with limit 2, the
    // second unit is a high surrogate, so end drops to 1 and "a" remains.
    int end = qMax(0, limit);
    // A high surrogate as the last kept unit would leave half a character.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

void InfoModel::print(QPainter *painter)
{
    if (!painter)
        return;
    QVariantMap data;
    data.insert(QStringLiteral("BlockName"), QString());
    data.insert(QStringLiteral("BlockPath"), QString());
    // Emitted before the font and clip are read, so a directly connected receiver can set up the
    // page first.
    emit printerNewPage(data);

    const QString format = QStringLiteral("dd.MM.yyyy hh:mm:ss");
    const QList<QPair<QString, QString>> fields = {
        {tr("Name"), name},
        {tr("Version"), version},
        {tr("Erzeugungsdatum"), created.toString(format)},
        {tr("Änderungsdatum"), modified.toString(format)},
        {tr("Beschreibung"), description},
    };
    const QFontMetrics metrics = painter->fontMetrics();
    const int line = metrics.boundingRect(QStringLiteral("Äy")).height() * 110 / 100;
    QRectF area = painter->clipBoundingRect();
    area.setTop(area.top() + line);
    const QFont plain = painter->font();
    QFont bold = plain;
    bold.setBold(true);
    for (const auto &field : fields) {
        painter->setFont(bold);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignTop, field.first);
        area.setTop(area.top() + line);
        painter->setFont(plain);
        // The description may run over several lines; it takes what is left.
        QRectF used;
        painter->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, field.second, &used);
        area.setTop(area.top() + qMax<qreal>(line, used.height()) + line);
    }
}
