#pragma once
// The cards and remote modules of the simulated device as the fieldbus
// client describes them, and the two tables that show their channels: the
// board table (base card and I/O cards, one row per channel) and the
// fieldbus table (one column per module). Used in the GUI thread only.

#include <QByteArray>
#include <QObject>
#include <QString>

class TableItemModel;
struct FieldbusChannel;

class FieldbusSimulationData : public QObject
{
    Q_OBJECT

public:
    static constexpr int FieldbusRows = 32;

    explicit FieldbusSimulationData(QObject *parent = nullptr);
    ~FieldbusSimulationData() override;

    // One module's description for the unit's node (register 0xA100).
    void addModule(int unit, const QByteArray &data);
    // The cyclic exchange: the block program's outputs into the output
    // cells, the input cells as the answer (empty for an unknown unit).
    void writeOutputValues(int unit, const QByteArray &data);
    QByteArray readInputValues(int unit) const;
    // Register 0xB000: 0 forgets every module, anything else builds the
    // tables from the modules described since.
    void clearConfiguration();
    void completeConfiguration();

    TableItemModel *boardModel() const;
    TableItemModel *fieldbusModel() const;

    int nodeCount() const;
    int moduleCount(int unit) const;

    // Translates the card and channel words that lead a name.
    static QString translateName(const QString &name);

private:
    void buildFieldbusColumns();
    void addBoardCard(const QString &name);
    bool bindCell(TableItemModel *model, int row, int column, FieldbusChannel *channel);
    void saveBoardValues();
    void restoreBoardValues();
    void saveFieldbusValues();
    void restoreFieldbusValues();
    void removeTables();

    struct Private;
    Private *d = nullptr;
};
