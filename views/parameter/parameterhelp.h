#pragma once

#include "parameterpaneglobal.h"

#include <QTextBrowser>

class ProjectModel;

// The help page of a block or of one of its parameters.
class PARAMETERPANE_EXPORT ParameterHelp : public QTextBrowser
{
    Q_OBJECT

public:
    explicit ParameterHelp(QWidget *parent = nullptr);

    // The page shown for a parameter: its name as text, never as markup.
    static QString parameterText(const QString &name);

public slots:
    void slotSetModel(ProjectModel *model);
    void slotSetParentNode(QString nodeName);
    void slotSetParameter(QString name);
    // "type" or "type;row": the block's page, with the row's parameter
    // identifier when the row is one of the type's parameters.
    void slotSetHelp(QString ident);

private:
    ProjectModel *m_model = nullptr;
};
