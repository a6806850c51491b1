/*
 * Passes a received root block on as a signal, storing nothing.
 */
#include "screenparameter.h"

ScreenParameter::ScreenParameter(QWidget *parent)
    : ScreenAdapter(QString(), parent)
{
}

void ScreenParameter::slotSetRootBlock(GraphModelBlock *block)
{
    emit setRootBlock(block);
}
