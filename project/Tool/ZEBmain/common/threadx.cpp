/*
 * Passes the parent on to QThread, whose own run() stays the thread body.
 */
#include "threadx.h"

ThreadX::ThreadX(QObject *parent)
    : QThread(parent)
{
}
