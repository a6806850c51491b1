#pragma once

#include <QDialog>

class LanguageModel;
class QTableWidget;

// Edits the project's device languages: one row per language with its code,
// the name shown, the device's display language number and the flag. It
// works on a language model the caller hands over (a copy of the project's)
// and writes the rows back only when they are sound and the user accepts.
class DialogLanguageManager : public QDialog
{
    Q_OBJECT

public:
    explicit DialogLanguageManager(QWidget *parent = nullptr);

    // The rows to edit and the project file's base name for the title.
    void init(LanguageModel *languages, const QString &baseName);
    QTableWidget *table() const { return m_table; }

public slots:
    void accept() override;

private slots:
    void slotAdd();
    void slotRemove();

private:
    void addRow(const QString &name, const QString &text, int number, const QString &flag);

    LanguageModel *m_languages = nullptr;
    QTableWidget *m_table = nullptr;
};
