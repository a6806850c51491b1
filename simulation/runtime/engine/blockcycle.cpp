/*
 * Drives the laid-out instances: each pass calls their cycle functions in instance order and
 * gathers the changed flags, while separate calls run init and registration over the same start
 * list. Everything works on the one shared engine state, whose starts and cycles are filled by
 * rntmAllocateInstances. A run flag and a pass counter decide whether a pass does anything.
 */
#include "blockengine_p.h"

#include "gprintf.h"

namespace {
BlockEngineState &s = rntmState;

bool changedFlag(const char *instance)
{
    std::uint16_t changed;
    std::memcpy(&changed, instance + 8, sizeof changed);
    return changed != 0;
}
} // namespace

int rntmRun(int cycles)
{
    s.running = true;
    s.remaining = cycles;
    return 0;
}

void rntmStop()
{
    s.running = false;
}

bool rntmIsRunning()
{
    return s.running;
}

int rntmCycle()
{
    if (!s.running)
        return 0;
    blockStampCycle(s.context);
    const std::size_t n = s.cycles.size();
    // starts[0] is the test area and has no entry in cycles, so the shift by one pairs cycles[i]
    // with instance i + 1.
    char *const *instances = s.starts.data() + 1;
    const BlockFunction *cycles = s.cycles.data();
    bool changed = false;
    for (std::size_t i = 0; i < n; ++i) {
        cycles[i](instances[i]);
        changed |= changedFlag(instances[i]);
    }
    if (changed)
        s.changed = true;
    // A count of 0 fails the first test and runs until rntmStop. After rntmRun(2) the counter goes
    // 2, 1, 0 and the second pass clears the run flag.
    if (s.remaining > 0 && --s.remaining == 0)
        s.running = false;
    return 0;
}

void rntmInitAll()
{
    for (std::size_t i = 1; i < s.starts.size(); ++i)
        rntmTypeOf(s.starts[i])->init(s.starts[i]);
}

void rntmRegisterAll(void *controller, RntmRegistrationDispatcher dispatch)
{
    BlockRequest &request = s.request;
    for (std::size_t i = 1; i < s.starts.size(); ++i) {
        char *instance = s.starts[i];
        request.kind = BlockRequestRegister;
        request.length = 0;
        rntmTypeOf(instance)->request(instance, &request);
        if (request.length > BlockMessageSize) {
            // Nothing may read past the request's data.
            gprintf("### rntmRegisterAll: instance %d answers %d bytes\n", int(i), int(request.length));
            continue;
        }
        if (request.length > 0 && dispatch)
            dispatch(controller, instance, &request);
    }
}

bool rntmChanged()
{
    return s.changed;
}

void rntmClearChanged()
{
    s.changed = false;
}

void rntmSetQuiet(int on)
{
    s.quiet = on != 0;
    s.suppressOnChange = on;
}

bool rntmIsQuiet()
{
    return s.quiet;
}

int rntmOnChangeSuppression()
{
    return s.suppressOnChange;
}
