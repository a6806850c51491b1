#pragma once

#include <QObject>
#include <QStringList>

class GraphModel;

// The project's HMI screens as the other views ask about them. The screens
// themselves are not part of the project model yet, so no element refers to
// a variable.
class HmiModel : public QObject
{
    Q_OBJECT

public:
    explicit HmiModel(QObject *parent = nullptr);

    // The HMI elements that show or set the variable with the given identity:
    // one tab-separated text per element, its display name first.
    virtual QStringList variableReferenceList(GraphModel *graph, const QString &ident) const;
};
