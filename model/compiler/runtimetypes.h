#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class QLibrary;

// The block types the simulated device can run, read from the block runtime
// libraries through the runtime's own loader rules: only their table exports
// are called, no block code runs. The compiler asks it for pin counts and
// the width of each parameter.
class RuntimeTypes
{
public:
    struct Type
    {
        int inputs = 0;
        int outputs = 0;
        // Runtime value type of each parameter (class 0), in slot order.
        QVector<int> parameterTypes;
    };

    RuntimeTypes() = default;
    ~RuntimeTypes();
    RuntimeTypes(const RuntimeTypes &) = delete;
    RuntimeTypes &operator=(const RuntimeTypes &) = delete;

    // Loads "<name>" of each name from the plug-in folder; a missing or
    // refused library adds a line to errors() and no type. Returns how many
    // libraries were added.
    int load(const QStringList &names, const QString &pluginFolder);
    // A type declared by hand (tests, tools).
    void add(int typeId, const Type &type) { m_types.insert(typeId, type); }

    bool isEmpty() const { return m_types.isEmpty(); }
    bool contains(int typeId) const { return m_types.contains(typeId); }
    const Type *type(int typeId) const;
    QList<int> typeIds() const;
    QStringList errors() const { return m_errors; }

private:
    QHash<int, Type> m_types;
    QList<QLibrary *> m_handles;
    QStringList m_errors;
};
