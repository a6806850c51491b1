#include "infomodel.h"

InfoModel::InfoModel(QObject *parent)
    : QObject(parent)
{
}

void InfoModel::clear()
{
    name.clear();
    version.clear();
    description.clear();
    created = QDateTime();
    modified = QDateTime();
    limitText.clear();
}
