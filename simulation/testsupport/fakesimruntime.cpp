#include "fakesimruntime.h"

#include "fakehmiwindow.h"
#include "fakeruntimecontroller.h"
#include "fieldbussimruntime.h"

FakeSimRuntime::FakeSimRuntime(FakeHmiWindow *window, FakeRuntimeController *controller)
    : m_window(window)
    , m_controller(controller)
{
}

FakeSimRuntime::~FakeSimRuntime() = default;

FieldbusSimRuntime *FakeSimRuntime::sharedFieldbus()
{
    // Its server name is the process's: one per program.
    static FieldbusSimRuntime *fieldbus = nullptr;
    if (!fieldbus) {
        fieldbus = new FieldbusSimRuntime;
        fieldbus->start();
    }
    return fieldbus;
}

// The interface names the device's own classes; the stand-ins are handed
// out as the host receives them, QObjects at the object's address.
HmiLib2::HmiMainWindow2 *FakeSimRuntime::hmiWindow()
{
    return static_cast<HmiLib2::HmiMainWindow2 *>(static_cast<void *>(static_cast<QObject *>(m_window)));
}

RuntimeController *FakeSimRuntime::runtimeController()
{
    return static_cast<RuntimeController *>(static_cast<void *>(static_cast<QObject *>(m_controller)));
}

TableItemModel *FakeSimRuntime::boardTable()
{
    return sharedFieldbus()->boardTable();
}

TableItemModel *FakeSimRuntime::fieldbusTable()
{
    return sharedFieldbus()->fieldbusTable();
}
