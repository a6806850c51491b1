#pragma once
// The screen editor's rename dialog. GraphicsPane exports a DialogRename of
// its own: this one stays inside HmiPane under a file name of its own.

#include <QDialog>
#include <QString>

namespace Ui {
class DialogRename;
}

// Asks for the new name of a screen or an element. OK needs a text that is
// not blank; the callers trim it and decide what a name may be.
class DialogRename : public QDialog
{
    Q_OBJECT

public:
    explicit DialogRename(QWidget *parent = nullptr);
    ~DialogRename() override;

    // Shows the name selected, the edit holding the focus.
    void setName(const QString &name);
    // The text as typed, blanks and all.
    QString name() const;

private slots:
    void on_lineEdit_textChanged(const QString &text);
    void on_buttonBox_accepted();

private:
    Ui::DialogRename *ui;
};
