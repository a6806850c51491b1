#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;

// Asks for a new name; with a list of names in use it refuses those.
class DialogRename : public QDialog
{
    Q_OBJECT

public:
    explicit DialogRename(QWidget *parent = nullptr);

    void setName(const QString &name);
    // The text as typed; callers trim it.
    QString name() const;
    // The list belongs to the caller and must outlive exec(); null: no check.
    void setExistingNames(QStringList *names) { namesInUse = names; }

public slots:
    void done(int result) override;

private slots:
    void on_lineEdit_textChanged(const QString &text);

private:
    QString oldName;
    QStringList *namesInUse = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *label = nullptr;
    QLineEdit *lineEdit = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
