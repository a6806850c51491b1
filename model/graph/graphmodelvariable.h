#pragma once

#include <QList>
#include <QStringList>
#include <QUuid>

class GraphModelBlock;

// The variable registry of a project: variable sources (905, 906), variable
// sinks (907, 908) and HMI variables (909 to 914), each list in a stable order.
class GraphModelVariable
{
public:
    enum Type {
        AnalogSource = 905,
        DigitalSource = 906,
        AnalogSink = 907,
        DigitalSink = 908,
        FirstHmi = 909,
        LastHmi = 914
    };

    QList<GraphModelBlock *> sourceList;
    QList<GraphModelBlock *> sinkList;
    QList<GraphModelBlock *> hmiList;

    void addBlock(GraphModelBlock *block);
    void removeBlock(GraphModelBlock *block);
    void clear();

    // Links every sink to its source (uuidSource) and names it after it.
    void updateSinkVariables();

    // Plain names of the named variables in use.
    QStringList existingNames() const;
    // "{uuid};name" entries of the registered blocks of one type.
    QStringList existingNames(int type) const;
    // "{uuid};name" entries of the registered blocks of the given types.
    QStringList existingNames(const QList<int> &typeCodes) const;

    GraphModelBlock *findBlock(const QString &name) const;
    GraphModelBlock *findBlock(const QUuid &id) const;

    // Types whose blocks carry a name of their own: 905, 906 and 909 to 914.
    static bool hasName(int type);
    static bool isVariableType(int type);

    QString newVarName() const;
    QString newHmiName() const;

private:
    QList<GraphModelBlock *> *listFor(int type);
    QList<GraphModelBlock *> allBlocks() const;
    QString newName(const QString &prefix) const;
};
