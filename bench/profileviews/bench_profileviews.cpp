// What one edit on the profile screen costs, at 6 and 60 segments (a short
// and the longest profile): the segment table's refill after a setpoint
// typed (values derived again, every cell written, states set, the curve
// told), and the curve's redraw with a repaint of the shown plot; beside
// them a plain QStandardItemModel written with the same cells. Aim: each
// under 16 ms, one frame.

#include "mediantime.h"
#include "profilegraph.h"
#include "profilemodel.h"
#include "profiletable.h"
#include "projectmodel.h"
#include "qoxstandarditemmodel.h"

#include <QApplication>
#include <QStandardItemModel>

#include <cstdio>

namespace {

const int Runs = 15;

ProfileModel::Profile *makeProfile(ProjectModel &model, int segments)
{
    auto *profile = new ProfileModel::Profile;
    profile->segments.clear();
    for (int i = 0; i < segments; ++i) {
        ProfileModel::Segment segment;
        segment.type = i == 0 ? ProfileModel::Start : (i == segments - 1 ? ProfileModel::End : 1 + i % 4);
        segment.setpoint = 10.0 * (i % 7);
        segment.time = 60.0 * (1 + i % 3);
        profile->segments.append(segment);
    }
    model.profileModel()->appendProfile(profile);
    return profile;
}

// The same 10 cells per row a plain model takes: texts and booleans.
void plainWrite(QStandardItemModel &plain, const ProfileModel::Profile *profile)
{
    for (int row = 0; row < profile->segments.size(); ++row) {
        const ProfileModel::Segment &s = profile->segments.at(row);
        plain.setData(plain.index(row, 0), s.type);
        plain.setData(plain.index(row, 1), QString::number(s.setpoint, 'g', 6));
        plain.setData(plain.index(row, 2), ProfileModel::timeToString(s.time));
        plain.setData(plain.index(row, 3), QString::number(s.gradient, 'g', 6));
        for (int track = 0; track < 6; ++track)
            plain.setData(plain.index(row, 4 + track), s.tracks.testBit(track));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ProjectModel model(static_cast<Simulation *>(nullptr));
    model.create();

    std::printf("%-10s %14s %14s %14s\n", "segments", "refill ms", "plain ms", "redraw ms");
    for (int segments : {6, 60}) {
        ProfileModel::Profile *profile = makeProfile(model, segments);
        ProfileTable table;
        table.slotSetModel(&model);
        ProfileGraph graph;
        QObject::connect(&table, &ProfileTable::setParentNode, &graph, &ProfileGraph::slotSetParentNode);
        table.resize(900, 600);
        graph.resize(800, 300);
        table.show();
        graph.show();
        table.slotSetParentNode(3, profile);
        QApplication::processEvents();

        // One setpoint typed into row 1: the table refills, the curve is told.
        int edit = 0;
        const double refill = medianTime<std::milli>(Runs, [&] {
            table.tableModel()->setData(table.tableModel()->index(1, QStringLiteral("Setpoint")),
                                        QString::number(++edit % 50));
        });
        QStandardItemModel plain(segments, 10);
        const double plainMs = medianTime<std::milli>(Runs, [&] { plainWrite(plain, profile); });
        const double redraw = medianTime<std::milli>(Runs, [&] {
            graph.slotSetParentNode(3, profile);
            graph.repaint();
        });
        std::printf("%-10d %14.3f %14.3f %14.3f\n", segments, refill, plainMs, redraw);
    }
    return 0;
}
