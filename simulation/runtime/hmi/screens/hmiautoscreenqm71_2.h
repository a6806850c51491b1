#pragma once

#include "hmiautoscreen.h"

#include <QLocale>
#include <QVariant>

namespace HmiLib2 {

class HmiLabel;

// The calibration screen of the redox transmitter block QM71_2 (block type
// 4714): page 0 saves the offset found against a test solution, page 1 takes
// the voltages of two test solutions and their concentrations. The block
// chooses the page; screen and block talk through its variable hmiComm.
class HmiAutoScreenQM71_2 : public HmiAutoScreen
{
    Q_OBJECT

public:
    explicit HmiAutoScreenQM71_2(QWidget *parent);
    ~HmiAutoScreenQM71_2() override;

    void setInstance(int instance) override;

    static constexpr int BlockType = 4714;
    static constexpr int PageCount = 2;

public slots:
    void slotScreenCycle();

private slots:
    void slotEinstellButtonClicked(QString text);
    void nummPadOffset(QString text);
    void nummPadOffsetDone(QVariant ident, QVariant value);
    void slotSpeicherButtonClicked(QString text);
    void nummPadProzent1(QString text);
    void nummPadProzent2(QString text);
    void nummPadProzentDone(QVariant ident, QVariant value);
    void slotMesswertButton2Clicked(QString text);
    void slotMesswertButton1Clicked(QString text);
    void slotHMIPrevButtonClicked();
    void slotHMINextButtonClicked();

private:
    void buildOffsetPage();
    void buildTwoPointPage();
    // A text button of the page whose release goes, queued, to the slot.
    void addButton(QWidget *page, const QRect &rect, const QString &text, const char *name, const char *slot);
    // The block's answer to a request, on the page's shade and message.
    void showAnswer(int page, int answer);
    void showRequest(int page);
    void openConcentrationPad(const QString &key, const QString &title);

    QLocale m_locale;
    HmiLabel *m_voltage = nullptr;
    HmiLabel *m_testSolution = nullptr;
    HmiLabel *m_offset = nullptr;
    HmiLabel *m_voltageTwoPoint = nullptr;
    HmiLabel *m_voltage1 = nullptr;
    HmiLabel *m_voltage2 = nullptr;
    HmiLabel *m_concentration1 = nullptr;
    HmiLabel *m_concentration2 = nullptr;
    HmiLabel *m_shade[PageCount] = {};
    HmiLabel *m_message[PageCount] = {};
};

} // namespace HmiLib2
