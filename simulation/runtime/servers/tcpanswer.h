#pragma once

#include <QtGlobal>

// Sends a server's answer, made of a head and a body, straight to a
// connected socket in one system call that does not wait. The bytes the
// socket took (0 when its send buffer is full), or -1 when the connection is
// broken. No signal is raised for a peer that has gone.
qint64 sendAnswer(int descriptor, const char *head, int headSize, const char *body, int bodySize);
