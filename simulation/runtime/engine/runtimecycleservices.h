#pragma once
// What the runtime cycle asks of the engineering load and the runtime data:
// the state word kept by the runtime data, its retain flash countdown, the
// removal of the retain files, the load itself and the parameter file.
// Without services the controller has no runtime data and loads nothing; the
// engineering part provides them.

#include <QtGlobal>

class RuntimeCycleServices
{
public:
    virtual ~RuntimeCycleServices() = default;
    virtual bool hasRuntimeData() = 0;
    // RuntimeData::state and RuntimeData::setState.
    virtual int runtimeState() = 0;
    virtual void setRuntimeState(int state) = 0;
    virtual void retainFlashCycle() = 0;
    virtual void removeRetainFiles() = 0;
    virtual void startRuntime() = 0;
    virtual void loadParameterFile() = 0;
};
