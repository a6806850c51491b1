/*
 * A QImage type that plain QImage values convert to implicitly, while a file name needs explicit
 * construction.
 */
#pragma once

#include <QImage>

class QoxImage : public QImage
{
public:
    QoxImage();
    explicit QoxImage(const QString &fileName, const char *format = nullptr);
    QoxImage(const QoxImage &other);
    QoxImage(const QImage &other);
    QoxImage &operator=(const QoxImage &other) = default;
};
