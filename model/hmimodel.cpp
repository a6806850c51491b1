/*
 * Answers every question for variable references with an empty list.
 */
#include "hmimodel.h"

HmiModel::HmiModel(QObject *parent)
    : QObject(parent)
{
}

QStringList HmiModel::variableReferenceList(GraphModel *, const QString &) const
{
    return {};
}
