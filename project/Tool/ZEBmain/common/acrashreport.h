#pragma once

#include <QString>

#include <csignal>

// Turns a fatal signal of the process (segmentation fault, bus error,
// illegal instruction, arithmetic fault, abort, trap) into a text report
// "Crash-<product>-<yyyyMMdd-hhmmss>.txt" in the report folder: signal,
// address, registers, the stack addresses and, through addr2line, their
// functions and lines. Off until setEnabled(true); without a folder
// nothing is written.
class ACrashReport
{
public:
    static void setEnabled(bool on);
    static void setFileDirectory(const QString &path);

    // The signal handler; runs only async-signal-safe code.
    static void signalHandler(int signalNumber, siginfo_t *info, void *context);
};
