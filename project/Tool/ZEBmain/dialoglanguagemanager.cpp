/*
 * Lets the user edit the device languages of a LanguageModel in a table. init() fills the rows
 * from the model, and adding, removing and typing change the table alone. accept() builds a second
 * model from the cells, checks it and copies it over the caller's, so Cancel leaves that one
 * untouched. The dialog keeps just a pointer to the model, which must outlive the editing.
 */
#include "dialoglanguagemanager.h"

#include "languagemodel.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order matches the header labels and the column count set in the constructor.
enum Column { NameColumn, TextColumn, NumberColumn, FlagColumn };

// A cell without an item reads as empty, like a blank one.
QString cellText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text().trimmed() : QString();
}

} // namespace

DialogLanguageManager::DialogLanguageManager(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogLanguageManager"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto layout = new QVBoxLayout(this);
    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("languageTable"));
    m_table->setHorizontalHeaderLabels({tr("Sprache"), tr("Anzeigename"), tr("Nummer"), tr("Flagge")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_table);
    auto rowButtons = new QHBoxLayout;
    auto add = new QPushButton(tr("Hinzufügen"), this);
    auto remove = new QPushButton(tr("Entfernen"), this);
    connect(add, &QPushButton::clicked, this, &DialogLanguageManager::slotAdd);
    connect(remove, &QPushButton::clicked, this, &DialogLanguageManager::slotRemove);
    rowButtons->addWidget(add);
    rowButtons->addWidget(remove);
    rowButtons->addStretch();
    layout->addLayout(rowButtons);
    auto buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Goes to the dialog's own accept(), so that the check runs before it closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &DialogLanguageManager::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setWindowTitle(tr("Gerätesprachen"));
}

void DialogLanguageManager::init(LanguageModel *languages, const QString &baseName)
{
    m_languages = languages;
    setWindowTitle(baseName.isEmpty() ? tr("Gerätesprachen") : tr("Gerätesprachen - %1").arg(baseName));
    // Drops the rows of an earlier init(); the header stays.
    m_table->setRowCount(0);
    if (!languages)
        return;
    for (const LanguageModel::Language &language : qAsConst(languages->languages))
        addRow(language.name, language.text, language.number, language.flag);
}

// The table takes ownership of the items.
void DialogLanguageManager::addRow(const QString &name, const QString &text, int number, const QString &flag)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, NameColumn, new QTableWidgetItem(name));
    m_table->setItem(row, TextColumn, new QTableWidgetItem(text));
    m_table->setItem(row, NumberColumn, new QTableWidgetItem(QString::number(number)));
    m_table->setItem(row, FlagColumn, new QTableWidgetItem(flag));
}

void DialogLanguageManager::slotAdd()
{
    // The next free number, so that a new row is sound as it stands but
    // for its name.
    int number = 0;
    // One above the highest number, without filling gaps: 0, 1 and 5 give 6, an empty table gives
    // 0. Text that is no number counts as 0.
    for (int row = 0; row < m_table->rowCount(); ++row)
        number = qMax(number, cellText(m_table, row, NumberColumn).toInt() + 1);
    addRow(QString(), QString(), qMin(number, int(LanguageModel::MaxNumber)), QString());
    m_table->setCurrentCell(m_table->rowCount() - 1, NameColumn);
}

void DialogLanguageManager::slotRemove()
{
    // -1 when no cell is current, in which case nothing is removed.
    const int row = m_table->currentRow();
    if (row >= 0)
        m_table->removeRow(row);
}

void DialogLanguageManager::accept()
{
    LanguageModel edited;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        LanguageModel::Language language;
        language.name = cellText(m_table, row, NameColumn);
        language.text = cellText(m_table, row, TextColumn);
        bool ok = false;
        language.number = cellText(m_table, row, NumberColumn).toInt(&ok);
        // A failed toInt() yields 0, which is a number slotAdd() gives out itself; -1 keeps the
        // two apart.
        if (!ok)
            language.number = -1;
        language.flag = cellText(m_table, row, FlagColumn);
        edited.languages.append(language);
    }
    // An empty text means no problem. Otherwise the dialog stays open with the entries as typed,
    // and the caller's model is unchanged.
    const QString problem = edited.check();
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, tr("Gerätesprachen"), problem);
        return;
    }
    // Null if init() was given no model; the dialog then closes without storing anything.
    if (m_languages)
        m_languages->copy(edited);
    QDialog::accept();
}
