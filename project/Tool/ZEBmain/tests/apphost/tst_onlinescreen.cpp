#include "apptest.h"
#include "mainapp.h"
#include "mainwidget.h"
#include "mainwindowui.h"
#include "qoxsettings.h"

#include <QAction>
#include <QSplitter>
#include <QTableWidget>
#include <QtTest>

// The online screen shows the value and trend tables as its main view, in
// the tool's language, empty until a trend is handed to them. The data tools
// are compiled into the application library and show no class of theirs, so
// they are reached by object name and through Qt's classes.
class TestOnlineScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        auto *app = qobject_cast<MainApp *>(qApp);
        QTRY_VERIFY(app->mainWindowUI() && app->mainWindowUI()->isStarted());
        window = app->mainWindowUI();
    }

    void tablesShown()
    {
        const bool english = QoxSettings().value(QStringLiteral("Settings/Language")).toString()
                             == QLatin1String("en");
        window->findChild<QAction *>(QStringLiteral("actionOnline"))->trigger();
        auto *container = window->findChild<QSplitter *>(QStringLiteral("onlineView"));
        QVERIFY(container);
        QCOMPARE(container->metaObject()->className(), "TableContainerWidget");
        QTRY_COMPARE(window->findChild<MainWidget *>()->widget(), static_cast<QWidget *>(container));
        QCOMPARE(container->count(), 2);
        auto *values = qobject_cast<QTableWidget *>(container->widget(0));
        auto *trend = qobject_cast<QTableWidget *>(container->widget(1));
        QVERIFY(values && trend);
        QCOMPARE(values->metaObject()->className(), "ValueTable");
        QCOMPARE(values->rowCount(), 0);
        QCOMPARE(trend->rowCount(), 0);
        QStringList headers;
        for (int column = 0; column < values->columnCount(); ++column)
            headers.append(values->horizontalHeaderItem(column)->text());
        const QStringList expected = english ? QStringList{"Name", "Value", "Trend", "Color"}
                                             : QStringList{"Name", "Wert", "Trend", "Farbe"};
        QCOMPARE(headers, expected);
        QCOMPARE(trend->horizontalHeaderItem(1)->text(),
                 english ? QStringLiteral("Left") : QStringLiteral("Links"));
    }

private:
    QMainWindow *window = nullptr;
};

APP_TEST_CLASS(TestOnlineScreen)
#include "tst_onlinescreen.moc"
