#pragma once

#include "projectmodel.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class GraphBlock;
class GraphModelBlock;
class Simulation;

// A project on the test catalog with a root page, and the scene's way of
// making a block item.
struct GraphTestProject
{
    GraphTestProject();

    GraphModelBlock *add(int type, const QString &text);
    // A user-block definition whose pins carry the given names.
    GraphModelBlock *userBlock(const QString &name, const QStringList &boolIn, const QStringList &boolOut,
                               const QStringList &floatIn, const QStringList &floatOut);
    // Pin names of kinds 1, 3, 2 and 4 from the model, then create.
    void build(GraphBlock &item, GraphModelBlock *block);

    static void setParameter(GraphModelBlock *block, const QString &key, const QVariant &value);

    ProjectModel model{static_cast<Simulation *>(nullptr)};
    GraphModelBlock *root = nullptr;
};
