#pragma once
// The benchmarks' outside peers: a Python program that times the same work
// with numpy or scipy and prints its own lines.

#include <QString>

// Runs the script with /usr/bin/python3 and prints its output, or
// "<name>: not run" when it did not finish well within two minutes.
void printPythonPeer(const char *name, const QString &script);
