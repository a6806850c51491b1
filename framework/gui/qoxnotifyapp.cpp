/*
 * Hands argc and argv to QApplication, which needs both valid for its lifetime.
 */
#include "qoxnotifyapp.h"

QoxNotifyApp::QoxNotifyApp(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

QoxNotifyApp::~QoxNotifyApp() = default;
