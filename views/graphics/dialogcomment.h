#pragma once

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QGridLayout;
class QShowEvent;
class QTextEdit;

// Edits the text of a comment block. The stored text is one line in which
// "#x000D" stands for a line break and "#x0023" for "#".
class DialogComment : public QDialog
{
    Q_OBJECT

public:
    explicit DialogComment(QWidget *parent = nullptr);

    QString commentText;
    int editWidth = 0;
    int editHeight = 0;

    // The two directions of the stored form; each undoes the other.
    static QString toEditable(const QString &stored);
    static QString toStored(const QString &editable);

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void accept() override;

private:
    QGridLayout *gridLayout = nullptr;
    QTextEdit *textEdit = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
