#include "zebtest.h"

// The data tools are compiled into the application library hidden: classes
// of theirs that share a name with the device link's exported ones must not
// show as a twin that the dynamic linker could bind the device link to.
class TestDataToolsExports : public QObject
{
    Q_OBJECT

private slots:
    void applicationLibraryShowsNoDataToolsClass()
    {
        const QStringList exports = ZebTest::definedExports(QStringLiteral(ZEB_BIN_DIR "/libZEBmain.so"));
        QVERIFY(!exports.isEmpty());
        const QStringList classes{"PlotString",     "Scaler",     "CheckCellWidget",      "ColorCellWidget",
                                  "TableItem",      "TrendTable", "ValueTable",           "TableContainerWidget",
                                  "10DataViewer",   "15DataViewerFrame", "registerPlotResources", "ScrollBar", "ScrollZoomer", "Zoomer",
                                  "PlotAnalog", "PlotDigital", "PlotOverlay", "PlotCursor", "EmptyScaleDraw",
                                  "ContainerWidget", "OnlineTrendWiring",
                                  // The viewer's window and dialogs; the device link's own
                                  // CommunicationDialog must stay the only one shown.
                                  "FileSelectDialog", "CommunicationDialog", "11TableWidget", "N8Language",
                                  "10LastCsvDir"};
        // The viewer's language object.
        QVERIFY(!exports.contains(QStringLiteral("language")));
        for (const QString &name : exports) {
            for (const QString &own : classes)
                QVERIFY2(!name.contains(own), qPrintable(name));
        }
    }
};

ZEB_TEST_CLASS(TestDataToolsExports)
#include "tst_datatoolsexports.moc"
