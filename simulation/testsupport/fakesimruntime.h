/*
 * Implements the runtime interface without a device behind it, so that a test can drive a screen
 * and then look at what the screen did. The run settings are plain public members: the setters
 * store the value and count the call, the getters return it, and a test may change the members
 * directly. The window and controller come from the test, and the board and fieldbus tables from
 * the shared fieldbus simulation. Most other calls do nothing or return an empty result.
 */
#pragma once

#include "isimruntime.h"

class FakeHmiWindow;
class FakeRuntimeController;

// A simulated device for the simulation screen's tests: its display window
// and runtime controller are stand-ins (or none), its fieldbus simulation
// is the real one (one per test program), and the run settings are kept
// as the host writes them.
class FakeSimRuntime : public ISimRuntime
{
public:
    // Either pointer may be null; the host then gets null from the matching getter.
    FakeSimRuntime(FakeHmiWindow *window, FakeRuntimeController *controller);
    virtual ~FakeSimRuntime();

    // The process's fieldbus simulation, started on first use.
    static FieldbusSimRuntime *sharedFieldbus();
    bool shutDown = false;
    bool running = true;
    int cycleMs = 100;
    int limitMs = 0;
    // Nothing here advances the run time: it stays at what the test puts in.
    qint64 runMs = 0;
    // The counters show a call even when it sets the value that was already there.
    int setRunningCalls = 0;
    int setCycleTimeCalls = 0;
    int setRunLimitCalls = 0;

    void reserved0() override {}
    // Reports 1 without creating anything, so a test need not call it before using the object.
    int init(int, QWidget *, bool) override { return 1; }
    int initWithoutConsole(int, QWidget *, bool) override { return 1; }
    void shutdown() override { shutDown = true; }
    void resetEngineering() override {}
    HmiLib2::HmiMainWindow2 *hmiWindow() override;
    RuntimeController *runtimeController() override;
    FieldbusSimRuntime *fieldbusSimulation() override { return sharedFieldbus(); }
    TableItemModel *boardTable() override;
    TableItemModel *fieldbusTable() override;
    int textLibraryCount() override { return 0; }
    QByteArray textDatabase(int) override { return QByteArray(); }
    QByteArray textDatabase2(int) override { return QByteArray(); }
    QString libraryText(int, int) override { return QString(); }
    void setLanguage(const QString &) override {}
    QStringList libraryList(int) override { return QStringList(); }
    int selectBlockType(int) override { return -1; }
    int parameterImageSize(int) override { return 0; }
    void setValueText(const QString &, int) override {}
    void setValueMap(int, const QVariantMap &) override {}
    void setValueTexts(const QStringList &) override {}
    void setValueMaps(const QVariantList &) override {}
    void readValueTexts(QStringList &, int) override {}
    void readValueInfo(QVariantList &) override {}
    QStringList errorMessages() override { return QStringList(); }
    void clearValueRecorder() override {}
    void setValueRecorderFileName(const QString &) override {}
    void reserved27() override {}
    void setValueRecorderFormat(const QString &) override {}
    int valueRecorderChannel(int, double **samples) override
    {
        // The caller may pass null for samples. Otherwise its pointer is cleared, so that it does
        // not keep an old value beside the count of 0.
        if (samples)
            *samples = nullptr;
        return 0;
    }
    int copyValueRecorderRecord(void *) override { return 0; }
    RecorderRingBuffer *valueRecorderRing() override { return nullptr; }
    void setCycleTime(int ms) override
    {
        cycleMs = ms;
        ++setCycleTimeCalls;
    }
    int cycleTime() override { return cycleMs; }
    void setRunLimit(int ms) override
    {
        limitMs = ms;
        ++setRunLimitCalls;
    }
    int runLimit() override { return limitMs; }
    void setRunning(bool on) override
    {
        running = on;
        ++setRunningCalls;
    }
    bool isRunning() override { return running; }
    qint64 runTime() override { return runMs; }
    GprintfFrame *console() override { return nullptr; }
    QString text(int, int, int) override { return QString(); }
    QStringList cachedLibraryList(int, int) override { return QStringList(); }

private:
    // Not owned: the destructor leaves both objects alone, so the test must keep them alive as
    // long as they are used through this one.
    FakeHmiWindow *m_window;
    FakeRuntimeController *m_controller;
};
