#pragma once

#include <QObject>
#include <QString>

namespace HmiLib2 {

// Reads the display's configuration, the member "0.hmi" of the device
// project file, into the tables of hmirecords.h.
class HmiFile : public QObject
{
    Q_OBJECT

public:
    explicit HmiFile(QObject *parent = nullptr);

    // 0 when the file was read completely, -1 otherwise (tables may then be
    // half built; the display shows nothing and retries).
    int load(const QString &path);

signals:
    void appendLogFile(const QString &text);
};

} // namespace HmiLib2
