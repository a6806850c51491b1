/*
 * Formats a message into a stack buffer and posts it as bytes to the console view, doing no
 * formatting when there is no view.
 */
#include "gprintf.h"

#include "gprintfwidget.h"

#include <QByteArray>

#include <cstdarg>
#include <cstdio>

extern "C" int gprintf(const char *format, ...)
{
    if (!GprintfWidget::hasConsoleTarget() || !format)
        return 0;
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    const int wanted = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (wanted < 0)
        return 0;
    // vsnprintf cuts at the buffer's end and tells the length it wanted.
    const int length = wanted < int(sizeof buffer) ? wanted : int(sizeof buffer) - 1;
    // A wanted length of 1500 posts 1023 bytes; the terminating null is not sent.
    return GprintfWidget::postToConsole(QByteArray(buffer, length)) ? length : 0;
}
