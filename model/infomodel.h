#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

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

    void clear();
};
