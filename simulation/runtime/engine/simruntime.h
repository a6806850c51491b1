#pragma once
// The runtime object behind ISimRuntime: it forwards to the firmware
// controller, the HMI controller, the runtime controller and the block
// engine, and translates value texts and value maps into the engine's value
// commands for the test instance (instance 0).

#include "isimruntime.h"

#include <QByteArray>

#include <functional>

class FirmwareController;

class SimRuntime : public ISimRuntime
{
public:
    SimRuntime();
    // Not virtual in the interface: only the library itself (and tests)
    // ever delete one.
    ~SimRuntime();

    void reserved0() override;
    int init(int ident, QWidget *parent, bool hideDisplay) override;
    int initWithoutConsole(int ident, QWidget *parent, bool hideDisplay) override;
    void shutdown() override;
    void resetEngineering() override;
    HmiLib2::HmiMainWindow2 *hmiWindow() override;
    RuntimeController *runtimeController() override;
    FieldbusSimRuntime *fieldbusSimulation() override;
    TableItemModel *boardTable() override;
    TableItemModel *fieldbusTable() override;
    int textLibraryCount() override;
    QByteArray textDatabase(int library) override;
    QByteArray textDatabase2(int library) override;
    QString libraryText(int library, int id) override;
    void setLanguage(const QString &language) override;
    QStringList libraryList(int library) override;
    int selectBlockType(int typeId) override;
    int parameterImageSize(int typeId) override;
    void setValueText(const QString &value, int index) override;
    void setValueMap(int index, const QVariantMap &value) override;
    void setValueTexts(const QStringList &values) override;
    void setValueMaps(const QVariantList &values) override;
    void readValueTexts(QStringList &out, int count) override;
    void readValueInfo(QVariantList &out) override;
    QStringList errorMessages() override;
    void clearValueRecorder() override;
    void setValueRecorderFileName(const QString &fileName) override;
    void reserved27() override;
    void setValueRecorderFormat(const QString &format) override;
    int valueRecorderChannel(int index, double **samples) override;
    int copyValueRecorderRecord(void *destination) override;
    RecorderRingBuffer *valueRecorderRing() override;
    void setCycleTime(int ms) override;
    int cycleTime() override;
    void setRunLimit(int ms) override;
    int runLimit() override;
    void setRunning(bool running) override;
    bool isRunning() override;
    qint64 runTime() override;
    GprintfFrame *console() override;
    QString text(int library, int id, int language) override;
    QStringList cachedLibraryList(int library, int language) override;

    FirmwareController *firmwareController() const;

    // Sees every command the value slots hand to the engine (tests).
    static void setCommandHook(std::function<void(const QByteArray &)> hook);

private:
    int start(int ident, QWidget *parent, bool hideDisplay, bool withConsole);
    struct Private;
    Private *d = nullptr;
};
