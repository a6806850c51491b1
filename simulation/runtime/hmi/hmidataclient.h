#pragma once

#include "hmimodbusdata.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace HmiLib2 {

// The display's cyclic value exchange: comm entries mirror block values into
// the HMI area (registers 2048..2167), which one read per cycle fetches; the
// device's status words (246..251) and the display's own status registers
// (247, 249). Every request goes through the HMI client singleton.
class HmiDataClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int AreaStart = 2048;
    static constexpr int AreaSize = 120;
    static constexpr int NoAnswer = 256;

    explicit HmiDataClient(QObject *parent = nullptr);
    ~HmiDataClient() override;

    // The display's one: the first one made; null before and after it.
    static HmiDataClient *instance();

    // kind 1..4 (parameter, signal, input, output), size 1 or 2 registers,
    // number from 0. The entry index, or -1.
    int addCommEntry(int instance, int kind, int size, int number);
    // A key "<p|s|i|o><number><type>", e.g. "s35f".
    bool addKeyCommEntry(int instance, const QString &key);
    bool clearAllCommEntries();
    // One value per entry: this cycle's, or zeros when the read failed.
    QList<QVariant> readCommEntries();
    float entryValue(int index) const;
    // Invalid for a key never registered (as passed, letters not folded).
    QVariant keyValue(int instance, const QString &key) const;
    bool writeEntryValue(int index, const QVariant &value);

    // Status word 0 (the device state), or 256 without an answer.
    int readStatus();
    int baseLevel() const;
    int levelFlag() const;
    int currentLevel() const;
    bool setCurrentLevel(int level);
    int deviceLanguage() const;
    void setUserScreenActive(bool shown);

    // What the cyclic read decodes from; tests and the window look at it.
    int count() const;
    int nextAddress() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace HmiLib2
