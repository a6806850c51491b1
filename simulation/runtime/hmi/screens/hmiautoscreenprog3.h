#pragma once

#include "hmiprogramscreen.h"

#include <QList>
#include <QVariant>

namespace HmiLib2 {

// The operator screen of the program generator PROG3 (block type 27), one
// block per channel: page 0 shows the running program with eight tracks,
// its channel and the segment's name; page 1 presets the program to a time
// or a segment, starts the search and opens the program editor. Besides
// the block's values it reads the program table, the change counter and
// the texts of the program generator's data.
class HmiAutoScreenProg3 : public HmiProgramScreen
{
    Q_OBJECT

public:
    explicit HmiAutoScreenProg3(QWidget *parent);
    ~HmiAutoScreenProg3() override;

    void setInstance(int instance) override;

    static constexpr int BlockType = 27;

    // The program table: entry 0 stands for no program; then each program
    // that exists, ascending, with its channel count and the number of
    // channels of all programs before it.
    struct ProgramTable
    {
        QList<int> numbers{0};
        QList<int> channelCounts{0};
        QList<int> channelBases{0};
        int programCount = 0;

        // From the registers 40000.. as read; anything but the whole table
        // gives no program.
        static ProgramTable decode(const QByteArray &registers);
        // Index of the first entry of the program, -1 for none.
        int position(int program) const;
    };
    const ProgramTable &programTable() const;

public slots:
    void slotScreenCycle();

private slots:
    void slotProgramClicked();
    void slotProgramSelected(QVariant ident, QVariant item);
    void slotStatusClicked();
    void slotStatusSelected(QVariant ident, QVariant result);
    void slotPresetTimeClicked();
    void slotPresetTimeAccepted(QVariant item, QVariant value);
    void slotPresetSegmentClicked();
    void slotPresetSegmentSelected(QVariant item, QVariant value);
    void slotSearchClicked();
    void slotSearchAccepted(int result);
    void slotEditorClicked();

private:
    void update();
    void readProgramTable();
    // Register 41999 + 900 g + 15 s: the text index of a segment's name;
    // false unless exactly that one register came back.
    bool readSegmentTextIndex(int position, int segment, int &textIndex) const;
    void startCommand(const QString &key, const QVariant &value);

    class Private;
    Private *d;
};

} // namespace HmiLib2
