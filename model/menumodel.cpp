#include "menumodel.h"

MenuModel::MenuModel(QObject *parent)
    : QObject(parent)
{
}

QStringList MenuModel::existingNames() const
{
    return {QStringLiteral("{mainmenu}:") + tr("Hauptmenü")};
}
