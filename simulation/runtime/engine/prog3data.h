#pragma once
// The programs of the programmer blocks, kept outside the blocks: the
// segment-list programs of the program file, the registered blocks with their
// status, and the program registers 50000..59999 (40000..59999 once a channel
// programmer registered, which the channel-model store serves). Lives in the
// runtime thread; nothing here locks.

#include "blockabi.h"
#include "prog3blockentry.h"
#include "prog3channelstatus.h"
#include "prog3program.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QVector>

#include <memory>

class Modbus2Data;
class Prog3Text;

class Prog3Data : public QObject
{
    Q_OBJECT

public:
    explicit Prog3Data(QObject *parent = nullptr);
    ~Prog3Data() override;

    // Kinds 8 (segment-list programmer), 15 (program data block) and 19
    // (channel programmer); the request function is the instance's type's
    // unless given. Any other kind registers nothing and gives -1.
    int registerBlock(void *instance, int kind, BlockRequestFunction request = nullptr);

    void clear();
    void reload();
    void cycleStart();
    void cycleEnd();
    void pushProgramData();
    void pollBlocks();

    // Modbus exception code: 0, 2 (address) or 3 (value, channel model).
    int readRegisters(int start, int count, Modbus2Data &out);
    int writeRegisters(int start, const Modbus2Data &in);

    // The program file.
    int loadProgramFile();
    int saveProgram(int n);

    // The 6502 record's values.
    int firstValue() const { return m_firstValue; }
    int programCount() const { return m_programCount; }
    int thirdValue() const { return m_thirdValue; }

    const QList<Prog3Program> &programs() const { return m_programs; }
    const QList<Prog3BlockEntry *> &entries() const { return m_entries; }
    const QVector<Prog3ChannelStatus> &channelStatus() const { return m_channelStatus; }
    bool channelModel() const { return m_channelModel != 0; }
    qint64 firstProgramPosition() const { return m_firstProgramPosition; }
    qint64 firstRecordPosition() const { return m_firstRecordPosition; }

    // The program data handle a kind-4 request carries, 0 for none.
    static std::uint32_t handleOf(const Prog3ProgramData *data);

private:
    struct Field;
    Field decode(int address, bool status) const;
    Prog3ProgramData *programData(int n) const;
    void freePrograms();
    void raiseChangeCounts();
    void selectProgram(Prog3BlockEntry *entry, int program);

    QList<Prog3BlockEntry *> m_entries;
    QList<Prog3BlockEntry *> m_statusList;
    QVector<Prog3ChannelStatus> m_channelStatus;
    int m_channelModel = 0;
    QList<Prog3Program> m_programs;
    int m_firstValue = 0;
    int m_programCount = 0;
    int m_thirdValue = 0;
    qint64 m_firstProgramPosition = 0;
    qint64 m_firstRecordPosition = 0;
    std::unique_ptr<Prog3Text> m_text;
};
