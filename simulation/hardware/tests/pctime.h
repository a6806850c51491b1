#pragma once
// What a change of the PC's clock or zone would show: the tests of the
// hardware layer and of the system blocks take it before and after calls
// that must only store what they are given.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>

#include <cmath>
#include <ctime>
#include <time.h>

struct PcTime {
    double realMinusMonotonic;
    long gmtOffset;
    QByteArray tz;
    QByteArray localtime;

    static PcTime now()
    {
        timespec real, mono;
        clock_gettime(CLOCK_REALTIME, &real);
        clock_gettime(CLOCK_MONOTONIC, &mono);
        PcTime t;
        t.realMinusMonotonic = double(real.tv_sec - mono.tv_sec) + double(real.tv_nsec - mono.tv_nsec) * 1e-9;
        const std::time_t s = std::time(nullptr);
        std::tm tm;
        localtime_r(&s, &tm);
        t.gmtOffset = tm.tm_gmtoff;
        t.tz = qgetenv("TZ");
        QFile f(QStringLiteral("/etc/localtime"));
        if (f.open(QIODevice::ReadOnly))
            t.localtime = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        return t;
    }
    bool same(const PcTime &o) const
    {
        return std::abs(realMinusMonotonic - o.realMinusMonotonic) < 0.5 && gmtOffset == o.gmtOffset && tz == o.tz
            && localtime == o.localtime;
    }
};
