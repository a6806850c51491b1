#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QStringList>

class QDialogButtonBox;
class QGridLayout;
class QListWidget;

// Lists the names of the possible sources of a variable sink and returns
// the one chosen.
class DialogSelectSource : public QDialog
{
    Q_OBJECT

public:
    explicit DialogSelectSource(QWidget *parent = nullptr);

    void setName(const QString &newName) { nameText = newName; }
    QString name() const { return nameText; }
    // Lines of ";"-separated fields; the second field is the name.
    void setList(QStringList *lines);

public slots:
    void done(int result) override;

private slots:
    void on_listWidget_doubleClicked(const QModelIndex &index);

private:
    QString nameText;
    QGridLayout *gridLayout = nullptr;
    QListWidget *listWidget = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
