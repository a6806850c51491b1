// The value under a plot cursor: 24 channels of N = 100,000 and 10 N
// samples, PlotChannel::value of every channel at 10,000 random times,
// beside std::upper_bound on the same vectors in the same run (best of
// five alternating rounds each). The look-up
// should stay within 1.2 times the plain search and under 1 ms per cursor
// position (24 look-ups) at 10 N.

#include "plotconfig.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <random>

namespace {

const int Channels = 24;
const int Positions = 10000;

void run(int samples)
{
    PlotConfig config;
    std::mt19937 random(7);
    for (int c = 0; c < Channels; ++c) {
        PlotChannel *channel = config.createChannel(QString::number(c));
        double time = 0;
        for (int i = 0; i < samples; ++i) {
            time += 1 + random() % 100;
            channel->append(time, i);
        }
    }
    const double last = config.channel(0)->times.last();
    std::uniform_real_distribution<double> pick(0, last);
    QVector<double> times(Positions);
    for (double &t : times)
        t = pick(random);

    // Alternating runs, the best of five each: the machine is shared and
    // the first pass warms the caches for the second.
    double sum = 0;
    double peerSum = 0;
    qint64 ownNs = std::numeric_limits<qint64>::max();
    qint64 peerNs = std::numeric_limits<qint64>::max();
    QElapsedTimer timer;
    for (int round = 0; round < 5; ++round) {
        sum = 0;
        timer.start();
        for (double t : qAsConst(times)) {
            for (const PlotChannel *channel : config.channelList())
                sum += channel->value(t).toDouble();
        }
        ownNs = qMin(ownNs, timer.nsecsElapsed());

        peerSum = 0;
        timer.start();
        for (double t : qAsConst(times)) {
            for (const PlotChannel *channel : config.channelList()) {
                const int n = channel->visibleCount;
                if (n == 0 || t < channel->times.at(0) || t > channel->times.at(n - 1))
                    continue;
                const auto it = std::upper_bound(channel->times.constBegin(), channel->times.constBegin() + n, t);
                peerSum += channel->values.at(int(it - channel->times.constBegin()) - 1);
            }
        }
        peerNs = qMin(peerNs, timer.nsecsElapsed());
    }

    std::printf("%d channels x %d samples, %d cursor positions\n", Channels, samples, Positions);
    std::printf("  PlotChannel::value   %8.3f us per position\n", ownNs / 1000.0 / Positions);
    std::printf("  std::upper_bound     %8.3f us per position   ratio %.2f   (checksums %.0f %.0f)\n",
                peerNs / 1000.0 / Positions, double(ownNs) / double(qMax<qint64>(peerNs, 1)), sum, peerSum);
}

} // namespace

int main()
{
    run(100000);
    run(1000000);
    return 0;
}
