#pragma once
// One block under test fed by source instances whose outputs the test sets:
// a NOT (61, BlocksLogic) stands for a byte input, a GAP (20, BlocksLinear)
// for a float input. The sources run after the block, so what they compute
// themselves is overwritten before the block reads it again.

#include "blockharness.h"

#include <QMap>

#include <algorithm>
#include <cmath>

class SignalRig
{
public:
    // The block is instance 1; `wired` names the inputs that get a source.
    SignalRig(BlockHarness &h, int type, const QVector<int> &wired) : m_h(h)
    {
        const BlockTypeEntry *entry = h.type(type);
        if (!entry)
            return;
        QVector<int> types{type};
        for (int input : wired) {
            if (input < 0 || input >= entry->inputCount)
                return;
            const bool isFloat = blockValueType(entry->inputs[input].flags) == BlockTypeFloat;
            types << (isFloat ? 20 : 61);
            m_sources.insert(input, types.size());
        }
        if (!h.layout(types))
            return;
        m_ok = true;
        for (auto it = m_sources.cbegin(); it != m_sources.cend(); ++it)
            m_ok = m_ok && h.connect(1, it.key(), it.value(), 0);
    }
    bool ok() const { return m_ok; }
    // Parameters before init; init.
    bool parameter(int index, double value) { return m_h.write(1, BlockClassParameter, index, value); }
    // Blocks that read inputs at init see the values set so far.
    void init()
    {
        writeSources();
        m_h.initAll();
    }
    void set(int input, double value) { m_values[input] = value; }
    void cycle(int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            writeSources();
            m_h.cycle();
        }
    }
    double out(int index) const { return m_h.value(1, BlockClassOutput, index); }
    template <typename T>
    T *block() const { return m_h.instanceAs<T>(1); }

private:
    void writeSources()
    {
        for (auto it = m_sources.cbegin(); it != m_sources.cend(); ++it)
            m_h.write(it.value(), BlockClassOutput, 0, m_values.value(it.key()));
    }

    BlockHarness &m_h;
    QMap<int, int> m_sources; // input -> source instance
    QMap<int, double> m_values;
    bool m_ok = false;
};

// The names a plug-in exports: the tests of every block library check them.
#include "zebtest.h"
using ZebTest::definedExports;

// A trace per pin: "0110" (bytes, one per cycle) or "1,2.5,-3" (floats).
inline QVector<double> traceValues(const QString &trace)
{
    QVector<double> v;
    if (trace.contains(QLatin1Char(','))) {
        for (const QString &s : trace.split(QLatin1Char(','), Qt::SkipEmptyParts))
            v << s.toDouble();
    } else {
        for (QChar c : trace)
            v << (c == QLatin1Char('.') ? std::nan("") : double(c.digitValue()));
    }
    return v;
}

// Runs the rig for the traces ("input:trace", one entry per cycle; a single
// value holds for every cycle) and compares "output:trace" (NaN: don't care).
// Returns the first difference, or an empty string.
inline QString runTraces(SignalRig &rig, const QStringList &inputs, const QStringList &expected)
{
    QMap<int, QVector<double>> in, out;
    int cycles = 0;
    for (const QString &s : inputs)
        in.insert(s.section(QLatin1Char(':'), 0, 0).toInt(), traceValues(s.section(QLatin1Char(':'), 1)));
    for (const QString &s : expected) {
        const QVector<double> v = traceValues(s.section(QLatin1Char(':'), 1));
        out.insert(s.section(QLatin1Char(':'), 0, 0).toInt(), v);
        cycles = std::max(cycles, v.size());
    }
    for (int c = 0; c < cycles; ++c) {
        for (auto it = in.cbegin(); it != in.cend(); ++it)
            rig.set(it.key(), it.value().value(std::min(c, it.value().size() - 1)));
        rig.cycle();
        for (auto it = out.cbegin(); it != out.cend(); ++it) {
            if (c >= it.value().size() || std::isnan(it.value()[c]))
                continue;
            const double got = rig.out(it.key());
            if (float(got) != float(it.value()[c]))
                return QStringLiteral("cycle %1, output %2: %3, expected %4")
                    .arg(c).arg(it.key()).arg(got, 0, 'g', 9).arg(it.value()[c], 0, 'g', 9);
        }
    }
    return {};
}

// A program's merged output, run with the environment; "timeout" when it hangs.
#include <QProcessEnvironment>
inline QByteArray runChild(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(120000))
        return "timeout";
    return p.readAll();
}

// Big-endian request items for block request tables.
inline QByteArray beShorts(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char((v >> 8) & 0xff)).append(char(v & 0xff));
    return b;
}
inline QByteArray beFloat(float f)
{
    quint32 u;
    std::memcpy(&u, &f, 4);
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char(u >> (24 - 8 * i));
    return b;
}
