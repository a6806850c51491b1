#pragma once

#include "simplecrypt.h"

// The cipher of the file-service login and of the device's enciphered files.
// It is the same cipher as QoxCore's SimpleCrypt and refuses cipher texts
// shorter than 3 bytes before looking at them.
class ModbusCrypt : public SimpleCrypt
{
public:
    ModbusCrypt();
    explicit ModbusCrypt(quint64 key);

    // The built-in key: the configured "Security"/"CipherKey" of the tool
    // configuration, or its default. Every default-made cipher of the tool,
    // the simulated device and its display uses it.
    static quint64 builtInKey();
    // The guard word of the display's key and touch simulation (register
    // 403): the configured "Security"/"SimulationGuard", or its default.
    // Device and every client that sends those commands take it from here.
    static quint32 simulationGuard();
};
