/*
 * Forwards each construction to QImage and adds no state of its own.
 */
#include "qoximage.h"

QoxImage::QoxImage() = default;

QoxImage::QoxImage(const QString &fileName, const char *format)
    : QImage(fileName, format)
{
}

QoxImage::QoxImage(const QoxImage &other) = default;

QoxImage::QoxImage(const QImage &other)
    : QImage(other)
{
}
