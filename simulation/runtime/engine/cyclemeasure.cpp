/*
 * Collects the time between successive measure() calls and hands the list to a writer thread.
 * stop() freezes the list, save() follows from a timer, and the writer's finished signal leads
 * back to start(), which empties the list and measures again.
 */
#include "cyclemeasure.h"

#include "cyclemeasurewriter.h"

#include <QTimer>

CycleMeasure::CycleMeasure(QObject *parent)
    : QObject(parent)
    , m_lastCycleTime(QDateTime::currentDateTime())
{
    m_clock.start();
    m_durations.reserve(MaxDurations + 1);
}

CycleMeasure::~CycleMeasure()
{
    for (const QPointer<CycleMeasureWriter> &writer : qAsConst(m_writers))
        if (writer)
            writer->wait();
}

int CycleMeasure::microseconds(qint64 ns)
{
    // Adding half a unit before the division rounds: 1499 ns gives 1, 1500 ns gives 2.
    return int((ns + 500) / 1000);
}

void CycleMeasure::measure()
{
    if (!m_active)
        return;
    const qint64 ns = m_clock.nsecsElapsed();
    m_clock.restart();
    m_lastCycleTime = QDateTime::currentDateTime();
    m_durations.append(microseconds(ns));
    if (m_durations.size() > MaxDurations)
        m_durations.removeFirst();
}

bool CycleMeasure::isActive() const
{
    return m_active;
}

QList<int> CycleMeasure::durations() const
{
    return m_durations;
}

QDateTime CycleMeasure::lastCycleTime() const
{
    return m_lastCycleTime;
}

void CycleMeasure::start()
{
    m_durations.clear();
    m_clock.restart();
    m_active = true;
}

void CycleMeasure::stop()
{
    m_active = false;
    QTimer::singleShot(200, this, &CycleMeasure::save);
}

void CycleMeasure::save()
{
    auto *writer = new CycleMeasureWriter(m_durations, m_lastCycleTime);
    // A finished writer deletes itself and leaves a null pointer here; dropping those keeps the
    // list from growing with every save.
    m_writers.removeAll(QPointer<CycleMeasureWriter>());
    m_writers << writer;
    connect(writer, &QThread::finished, writer, &QObject::deleteLater);
    connect(writer, &QThread::finished, this, &CycleMeasure::start);
    connect(writer, &QThread::finished, this, &CycleMeasure::saved);
    writer->start(QThread::InheritPriority);
}
