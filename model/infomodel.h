#pragma once

#include "languagemodel.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

class QPainter;

// The project's information: name, version, description and times.
class InfoModel : public QObject
{
    Q_OBJECT

public:
    explicit InfoModel(QObject *parent = nullptr);

    QString name;
    QString version;
    QString description;
    QDateTime created;
    QDateTime modified;
    // The device languages, stored with the project.
    LanguageModel languages;

    void clear();

    // Sets the modification time and announces it (updateTime), so that a
    // page showing it follows every save.
    void setModified(const QDateTime &time);

    // `text` cut to at most `limit` characters (UTF-16 code units), never
    // between the two halves of a surrogate pair: a pair that does not fit
    // whole is left out whole. `text` itself when it fits.
    static QString limitText(const QString &text, int limit);

    // The project-information sheet: announced by printerNewPage (no block
    // name or path), then drawn inside the painter's clip.
    void print(QPainter *painter);

signals:
    void printerNewPage(QVariant data);
    void updateTime();
};
