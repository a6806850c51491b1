/*
 * Declares the table of calls through which the host starts the device, reaches its windows and
 * tables, exchanges block values and controls the cycle. Qt objects cross this boundary by value,
 * reference and pointer, so host and runtime need compatible Qt and compiler ABIs. Changing a
 * parameter or return type breaks the contract just as reordering does, and a host that has
 * already been built would not notice.
 */
#pragma once
// The simulated device as the simulation host sees it: the host loads
// SimRuntime, calls createSimRuntimeObject and drives the device through
// these slots. The slot order is the binary interface shared with the host:
// never reorder, insert or remove a slot. There is deliberately no virtual
// destructor: the host never destroys the object.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class FieldbusSimRuntime;
class GprintfFrame;
namespace HmiLib2 {
class HmiMainWindow2;
}
class RecorderRingBuffer;
class RuntimeController;
class TableItemModel;
class QWidget;

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
class ISimRuntime
{
public:
    // Holds slot 0 so that init stays at slot 1; an implementation still has to define it.
    virtual void reserved0() = 0;
    virtual int init(int ident, QWidget *parent, bool hideDisplay) = 0;
    virtual int initWithoutConsole(int ident, QWidget *parent, bool hideDisplay) = 0;
    virtual void shutdown() = 0;
    virtual void resetEngineering() = 0;
    virtual HmiLib2::HmiMainWindow2 *hmiWindow() = 0;
    virtual RuntimeController *runtimeController() = 0;
    virtual FieldbusSimRuntime *fieldbusSimulation() = 0;
    virtual TableItemModel *boardTable() = 0;
    virtual TableItemModel *fieldbusTable() = 0;
    virtual int textLibraryCount() = 0;
    virtual QByteArray textDatabase(int library) = 0;
    virtual QByteArray textDatabase2(int library) = 0;
    virtual QString libraryText(int library, int id) = 0;
    virtual void setLanguage(const QString &language) = 0;
    virtual QStringList libraryList(int library) = 0;
    virtual int selectBlockType(int typeId) = 0;
    virtual int parameterImageSize(int typeId) = 0;
    // The value comes before the index here, but after it in setValueMap.
    virtual void setValueText(const QString &value, int index) = 0;
    virtual void setValueMap(int index, const QVariantMap &value) = 0;
    virtual void setValueTexts(const QStringList &values) = 0;
    virtual void setValueMaps(const QVariantList &values) = 0;
    virtual void readValueTexts(QStringList &out, int count) = 0;
    virtual void readValueInfo(QVariantList &out) = 0;
    virtual QStringList errorMessages() = 0;
    virtual void clearValueRecorder() = 0;
    virtual void setValueRecorderFileName(const QString &fileName) = 0;
    // Holds slot 27, counted from 0, and keeps the slots after it in place.
    virtual void reserved27() = 0;
    virtual void setValueRecorderFormat(const QString &format) = 0;
    virtual int valueRecorderChannel(int index, double **samples) = 0;
    // No size is passed, so the caller must provide memory for a whole record, and both sides must
    // agree on its layout.
    virtual int copyValueRecorderRecord(void *destination) = 0;
    virtual RecorderRingBuffer *valueRecorderRing() = 0;
    virtual void setCycleTime(int ms) = 0;
    virtual int cycleTime() = 0;
    virtual void setRunLimit(int ms) = 0;
    virtual int runLimit() = 0;
    virtual void setRunning(bool running) = 0;
    virtual bool isRunning() = 0;
    virtual qint64 runTime() = 0;
    virtual GprintfFrame *console() = 0;
    virtual QString text(int library, int id, int language) = 0;
    virtual QStringList cachedLibraryList(int library, int language) = 0;
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// C linkage keeps the exported name unmangled, so the host can look it up as a plain string.
extern "C" Q_DECL_EXPORT ISimRuntime *createSimRuntimeObject();
