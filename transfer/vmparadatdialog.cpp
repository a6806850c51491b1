/*
 * Shows the parameter values read from the device in a three-column table and sends back the ones
 * the user changed. exec() calls load(), which fills m_rows over the link and builds table row i
 * from entry i of m_rows. accept() pairs the two by that same index, so the table must not be
 * sorted or get rows inserted. m_rows keeps the values as they were read and is the reference for
 * what counts as changed.
 */
#include "vmparadatdialog.h"

#include "devicelink.h"
#include "graphmodelblock.h"
#include "projectmodel.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

enum Column { BlockColumn, ParameterColumn, ValueColumn };

} // namespace

VmParaDatDialog::VmParaDatDialog(QWidget *parent, ProjectModel *model)
    : QDialog(parent)
    , m_model(model)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setObjectName(QStringLiteral("VmParaDatDialog"));
    setWindowTitle(tr("Geräteparameter"));
    auto layout = new QVBoxLayout(this);
    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("parameterTable"));
    m_table->setHorizontalHeaderLabels({tr("Block"), tr("Parameter"), tr("Wert")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    layout->addWidget(m_table);
    auto buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &VmParaDatDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(600, 400);
}

int VmParaDatDialog::load()
{
    // Emptied first, so that an early return leaves no rows of a former run for exec() to find.
    m_rows.clear();
    m_table->setRowCount(0);
    if (!m_model || !m_model->isValid()) {
        QMessageBox::warning(parentWidget(), tr("Geräteparameter"), tr("Kein Projekt vorhanden."));
        return -3;
    }
    DeviceLink *link = DeviceLink::globalInstance();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = DeviceParameters::read(link, m_model->graphModel(), link->target(), link->address(),
                                              link->port(), m_rows);
    // Restored before the message boxes below, which would otherwise show the wait cursor; Qt
    // stacks override cursors, so each one set needs its restore.
    QApplication::restoreOverrideCursor();
    if (result == -1) {
        QMessageBox::warning(parentWidget(), tr("Kommunikation"), tr("Verbindungsfehler"));
        return result;
    }
    // A result other than 0 and -1 still puts the rows that were read into the table, and load()
    // then returns 0.
    if (result != 0)
        QMessageBox::warning(parentWidget(), tr("Geräteparameter"),
                             tr("Nicht alle Parameter konnten vom Gerät gelesen werden."));
    m_table->setRowCount(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        const DeviceParameters::Row &row = m_rows.at(i);
        auto block = new QTableWidgetItem(row.block->text);
        auto name = new QTableWidgetItem(row.entry.name);
        auto value = new QTableWidgetItem(row.entry.value.toString());
        for (QTableWidgetItem *item : {block, name})
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (!row.entry.editable)
            value->setFlags(value->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(i, BlockColumn, block);
        m_table->setItem(i, ParameterColumn, name);
        m_table->setItem(i, ValueColumn, value);
    }
    return 0;
}

int VmParaDatDialog::exec()
{
    if (load() != 0 && m_rows.isEmpty())
        return QDialog::Rejected;
    return QDialog::exec();
}

void VmParaDatDialog::accept()
{
    QList<DeviceParameters::Row> changed;
    for (int i = 0; i < m_rows.size() && i < m_table->rowCount(); ++i) {
        const QTableWidgetItem *item = m_table->item(i, ValueColumn);
        // Compared with the same toString() that filled the cell, so 1.5 retyped as 1.50 counts as
        // changed.
        if (!item || item->text() == m_rows.at(i).entry.value.toString())
            continue;
        DeviceParameters::Row row = m_rows.at(i);
        // A value that is no number would reach the device as 0.
        if (row.entry.dataType != QLatin1String("text")) {
            bool ok = false;
            // The C locale takes a point as the decimal sign on every system. The words inf and
            // nan parse as numbers too, hence the test for a finite one.
            const double number = QLocale::c().toDouble(item->text().trimmed(), &ok);
            if (!ok || !qIsFinite(number)) {
                m_table->setCurrentCell(i, ValueColumn);
                QMessageBox::warning(this, tr("Geräteparameter"),
                                     tr("Der Wert \"%1\" von %2 ist keine Zahl.").arg(item->text(), row.entry.name));
                // Nothing has been sent yet, so one bad value holds back all changes, and the
                // dialog stays open on its cell.
                return;
            }
        }
        row.entry.value = item->text();
        changed.append(row);
    }
    if (!changed.isEmpty()) {
        DeviceLink *link = DeviceLink::globalInstance();
        if (DeviceParameters::write(link, link->target(), link->address(), link->port(), changed) != 0) {
            QMessageBox::warning(this, tr("Geräteparameter"),
                                 tr("Die Parameter konnten nicht zum Gerät gesendet werden."));
            // m_rows is untouched, so the next OK finds the same changes and sends them again.
            return;
        }
    }
    QDialog::accept();
}
