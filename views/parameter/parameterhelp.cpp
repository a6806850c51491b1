/*
 * Shows the help page of a block type or of one of its parameters. An ident with a type number,
 * and optionally a row, is turned into a block name and a parameter identifier through the
 * project's description, and these select the help file. The model arrives through the
 * application's setModel signal; until then a help request leaves the page as it is.
 */
#include "parameterhelp.h"

#include "graphsignalbus.h"
#include "help.h"

#include "description.h"
#include "projectmodel.h"

#include <QCoreApplication>

ParameterHelp::ParameterHelp(QWidget *parent)
    : QTextBrowser(parent)
{
    GraphSignalBus::connect(QCoreApplication::instance(), SIGNAL(setModel(ProjectModel*)), this,
                            SLOT(slotSetModel(ProjectModel*)));
    const QString base = Help::basePath();
    // Paths are searched in order, so German content is found before English.
    setSearchPaths({base, base + QStringLiteral("/de"), base + QStringLiteral("/en")});
}

void ParameterHelp::slotSetModel(ProjectModel *model)
{
    m_model = model;
}

void ParameterHelp::slotSetParentNode(QString nodeName)
{
    Q_UNUSED(nodeName)
}

QString ParameterHelp::parameterText(const QString &name)
{
    // The name comes from a catalogue or a project file.
    return tr("<h1>%1</h1>Hier entseht die Hilfe für den Parameter <i>%1</i>.").arg(name.toHtmlEscaped());
}

void ParameterHelp::slotSetParameter(QString name)
{
    setHtml(parameterText(name));
}

void ParameterHelp::slotSetHelp(QString ident)
{
    if (!m_model)
        return;
    const QStringList parts = ident.split(QLatin1Char(';'));
    const int type = parts.at(0).toInt();
    const QString blockName = m_model->description()
                                  ->infoValue(QStringLiteral("TableFunctionBlock"), QStringLiteral("name"),
                                              QStringLiteral("Type"), type)
                                  .toString();
    QString parameter;
    if (parts.size() > 1) {
        const QStringList list = m_model->parameterList(type, false);
        if (list.isEmpty()) {
            clear();
            return;
        }
        // A row outside the list, such as -1, leaves the parameter empty, and the file is loaded
        // for the block name alone.
        const int row = parts.at(1).toInt();
        if (row >= 0 && row < list.size())
            parameter = list.at(row).split(QLatin1Char(';')).at(0);
    }
    setText(Help::loadFile(blockName, parameter));
}
