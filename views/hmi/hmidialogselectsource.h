#pragma once
// The screen editor's variable choice. GraphicsPane exports a
// DialogSelectSource of its own: this one stays inside HmiPane under a file
// name of its own.

#include <QDialog>
#include <QString>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QModelIndex;

namespace Ui {
class DialogSelectSource;
}

// Links a "variable-" property to a variable of the block program, or
// unlinks it with "{-}". It works on the entry texts of the variable
// registry (";"-separated, field 1 the name) and knows nothing else of the
// project.
class DialogSelectSource : public QDialog
{
    Q_OBJECT

public:
    explicit DialogSelectSource(QWidget *parent = nullptr);
    ~DialogSelectSource() override;

    // "{-}" and one row per entry, sorted by the shown name.
    void setSourceList(const QStringList &entries);
    // Makes the row of this entry current (row 0 when none has it) and
    // gives the list the focus.
    void setCurrentSource(const QString &text);
    // The entry of the one selected row; empty without.
    QString selectedSource() const;

    // The entry chosen when the dialog was accepted.
    QString source;

public slots:
    void done(int result) override;

private slots:
    void slotCurrentRowChanged(int row);
    void slotCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void slotListWidgetDoubleClicked(const QModelIndex &index);

private:
    void updateOk();

    Ui::DialogSelectSource *ui;
    QListWidget *listWidget;
};
