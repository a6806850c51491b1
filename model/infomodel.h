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
    QString limitText;
    // The device languages, stored with the project.
    LanguageModel languages;

    void clear();

    // The project-information sheet: announced by printerNewPage (no block
    // name or path), then drawn inside the painter's clip.
    void print(QPainter *painter);

signals:
    void printerNewPage(QVariant data);
};
