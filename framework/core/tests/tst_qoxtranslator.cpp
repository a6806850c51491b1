/*
 * Compiles a one-entry .ts file into a catalogue in a temporary folder, installs it under several
 * languages and asks QCoreApplication::translate which text is in effect. An installed catalogue
 * acts on the whole application, so each step starts from the state the one before left, and the
 * order of the calls matters.
 */
#include "zebtest.h"

#include "qoxtranslator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

class TestQoxTranslator : public QObject
{
    Q_OBJECT

private slots:
    void installsOnlyForEnglish()
    {
        // A catalogue made on the spot with lrelease, as the build makes them.
        QTemporaryDir dir;
        const QString ts = dir.filePath("Probe_en.ts");
        QFile file(ts);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE TS><TS version=\"2.1\" language=\"en\">"
                   "<context><name>Probe</name><message><source>Fehler</source>"
                   "<translation>Error</translation></message></context></TS>");
        file.close();
        const QString qm = dir.filePath("Probe_en.qm");
        const QString lrelease = QStringLiteral(ZEB_LRELEASE);
        // execute() waits for lrelease and returns its exit code, or a negative number when it
        // could not start or crashed, so comparing with 0 catches both kinds of failure.
        QCOMPARE(QProcess::execute(lrelease, {"-silent", ts, "-qm", qm}), 0);

        QVERIFY(QoxTranslator::install("Probe", "en", qm));
        QCOMPARE(QCoreApplication::translate("Probe", "Fehler"), QString("Error"));
        QVERIFY(QoxTranslator::install("Probe", "de", qm));
        QCOMPARE(QCoreApplication::translate("Probe", "Fehler"), QString("Fehler"));
        QVERIFY(QoxTranslator::install("Probe", "en", qm));
        QVERIFY(QoxTranslator::install("Probe", "en", qm)); // twice is once
        QCOMPARE(QCoreApplication::translate("Probe", "Fehler"), QString("Error"));
        // The case of the language counts: "EN" is not "en", so the call succeeds but takes the
        // catalogue out.
        QVERIFY(QoxTranslator::install("Probe", "EN", qm));
        QCOMPARE(QCoreApplication::translate("Probe", "Fehler"), QString("Fehler"));
        // A catalogue that can't be found is a failure only when it is needed: "en" fails, "de"
        // succeeds without one.
        QVERIFY(!QoxTranslator::install("Missing", "en"));
        QVERIFY(QoxTranslator::install("Missing", "de"));

        // With the keep option another language leaves the catalogue as it is.
        QVERIFY(QoxTranslator::install("Probe", "en", qm, QoxTranslator::KeepCatalogue));
        QVERIFY(QoxTranslator::install("Probe", "de", qm, QoxTranslator::KeepCatalogue));
        QCOMPARE(QCoreApplication::translate("Probe", "Fehler"), QString("Error"));
        QVERIFY(QoxTranslator::install("Probe", "de", qm));
        QCOMPARE(QCoreApplication::translate("Probe", "Fehler"), QString("Fehler"));
        // Nothing is installed here, and keeping the catalogue must not turn into loading one for
        // "fr".
        QVERIFY(QoxTranslator::install("Probe", "fr", qm, QoxTranslator::KeepCatalogue));
        QCOMPARE(QCoreApplication::translate("Probe", "Fehler"), QString("Fehler"));
    }
};

ZEB_TEST_CLASS(TestQoxTranslator)
#include "tst_qoxtranslator.moc"
