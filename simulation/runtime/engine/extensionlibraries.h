#pragma once
// The run-time extensions named in the configuration's [ExtensionLibraries]:
// one object per library, loaded once; every broadcast reaches the objects
// in load order and their results are not examined.

#include "blockabi.h"

#include <QList>
#include <QString>
#include <QStringList>

class ExtensionLibraryInterface;
class QLibrary;

class ExtensionLibraries
{
public:
    ExtensionLibraries() = default;
    // Deletes every object before any library handle (without unloading).
    ~ExtensionLibraries();
    ExtensionLibraries(const ExtensionLibraries &) = delete;
    ExtensionLibraries &operator=(const ExtensionLibraries &) = delete;

    int loadExtensions();
    int count() const { return m_objects.size(); }
    QStringList names() const { return m_names; }

    int clearBlocks();
    int registerBlock(void *instance, BlockRequestFunction request, const char *data, int length);
    int configure();
    int writeOutputs();
    int readStatus();
    int readInputs();
    int stop();

private:
    QList<QLibrary *> m_handles;
    QList<ExtensionLibraryInterface *> m_objects;
    QStringList m_names;
};
