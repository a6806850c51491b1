#pragma once

#include "hmiautoscreen.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace HmiLib2 {

class HmiAutoScreenQM71_1Private;

// The operator screen of the pH transmitter block QM71_1 (block type 4713).
// The block runs the whole calibration; it tells the screen which page to
// show (`setPage`), which status text (`displayNr`) and what to ask through
// the mailbox `hmiComm`. The screen writes the operator's presses and
// entries back and keeps the calibration date in the block's `date`, as the
// block has no clock of its own.
class HmiAutoScreenQM71_1 : public HmiAutoScreen
{
    Q_OBJECT

public:
    explicit HmiAutoScreenQM71_1(QWidget *parent);
    ~HmiAutoScreenQM71_1() override;

    void setInstance(int instance) override;

    static constexpr int BlockType = 4713;

    // The date as the block's `date` holds it: day in bits 0 to 4, month in
    // bits 5 to 8, year - 2000 (mod 128) from bit 9. 0 is no date.
    static qint16 packDate(const QDate &date);
    // A value read back (unsigned); no date for a combination that is none.
    static QDate unpackDate(quint16 packed);

    // Today's date for the calibration date; the PC's clock unless a test
    // puts a clock of its own in (null gives the PC's clock back).
    using Clock = QDate (*)();
    static void setClock(Clock clock);
    static QDate today();

public slots:
    void slotScreenCycle();

private slots:
    void page0(short displayNr, short hmi_komunikation, short intervall);
    void page1(short displayNr, short chaseNr, short hmi_komunikation);
    void page2(short displayNr);
    void page3(short intervall, short datum_komunikation);
    void page4();
    void page5();
    void case2NummPadSteilheit();
    void case2NummPadNullpunkt();
    void case2NummPadDoneSteiheit(QVariant ident, QVariant value);
    void case2NummPadDoneNullpunkt(QVariant ident, QVariant value);
    void nummPadTemp(QString text);
    void nummPadDoneTemp(QVariant ident, QVariant value);
    void nummPadPuffer(float temp);
    void nummPadDonePuffer(QVariant ident, QVariant value);
    void nummPadRejected();
    void slotEnterButtonP3Released(QString);
    void slotEnterButtonP4Released(QString);
    void slotbackButtonP4Released(QString);
    void slotbackButtonP5Released(QString);
    void slotStartButtonReleased(QString);
    void slotInfoButtonReleased(QString);
    void slotEnterButtonP1Released(QString);
    void slotBackP1Clicked(QString);
    void slotbackButtonP3Released(QString);
    void slotEinstellButtonClicked(QString);
    void speichereDatumInPar();
    void ladeDatumAusPar(short intervall);
    void page0InfoBox();
    void buttonSperre(short buttonSperre, short page);
    QString displayTexte(short displayNr);

private:
    short shortValue(const QString &key) const;
    float floatValue(const QString &key) const;
    // Takes the block's request word once: clears it on the device and
    // answers whether the screen is to ask the user for it.
    bool takeRequest(short request);
    // A pad for a key: its value, limits and title, answered by `done`.
    void openPad(const QString &key, float low, float high, const QString &title, const char *done);
    // The entry into the key the pad was opened for, then the answer.
    void padDone(const QVariant &ident, const QVariant &value, int answer);
    QString reminderText(short intervall) const;
    void buffersPage(int page);

    HmiAutoScreenQM71_1Private *d;
};

} // namespace HmiLib2
