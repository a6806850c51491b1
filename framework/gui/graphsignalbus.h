#pragma once

class QObject;

// The application object and the main window are reached by signature:
// the view libraries (the diagram editor first, hence the name) link
// neither. A peer that lacks the signal or slot (a
// test's own application, a window without the action) is simply not
// wired, as the main window's file-menu wiring does it.
class GraphSignalBus
{
public:
    // SIGNAL()/SLOT() strings; false when one side is missing.
    static bool connect(QObject *sender, const char *signal, QObject *receiver, const char *method);
};
