#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QModelIndex;

namespace Ui {
class DialogSelectScreen;
}

// Chooses the target of a "screen:" property: an HMI screen, a display
// screen of the block program, an entry of the device menu, or none ("-").
class DialogSelectScreen : public QDialog
{
    Q_OBJECT

public:
    // The key a row carries.
    static const int KeyRole = Qt::UserRole + 1;

    explicit DialogSelectScreen(QWidget *parent = nullptr);
    ~DialogSelectScreen() override;

    // "-" without key, then the entries in the order given. The key is the
    // text before an entry's third colon, the name the text after it.
    void setScreenList(const QStringList &entries);
    // Gives the list the focus and makes the row of this key current (row 0
    // when none has it; "-" has the empty key).
    void setCurrentScreen(const QString &key);

    // The chosen row's key and "{name}", set when the dialog was accepted.
    QString screenKey;
    QString screenText;

public slots:
    void done(int result) override;

private slots:
    void slotListWidgetDoubleClicked(const QModelIndex &index);

private:
    Ui::DialogSelectScreen *ui;
};
