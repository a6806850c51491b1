/*
 * Passes the arguments to QApplication and hands the class to ZEB_TEST_APPLICATION.
 */
#include "standinapp.h"

#include "zebtest.h"

StandInApp::StandInApp(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

ZEB_TEST_APPLICATION(StandInApp)
