#pragma once

#include "qoxnotify.h"

#include <QApplication>

// Application class that holds the program's one notifier.
class QoxNotifyApp : public QApplication
{
    Q_OBJECT
public:
    QoxNotifyApp(int &argc, char **argv);
    ~QoxNotifyApp() override;

    QoxNotify *notifier() { return &m_notifier; }

private:
    QoxNotify m_notifier;
};
