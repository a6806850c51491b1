/*
 * Keeps a working copy of the project's pictures in two parallel lists, the table rows and
 * m_records, whose indexes must match at every step. setModel fills both, an import appends to
 * both, and a change of the current row fills the preview. Renames, new sizes, imports and removed
 * rows stay in this copy until done() accepts and rebuilds the model's list from it. The delete
 * dialog changes the model directly, so the table is loaded afresh after it. A caller that wants a
 * preset writes selectedKey first, then calls setModel, then runs the dialog.
 */
#include "hmidialogselectpicture.h"

#include "ui_hmidialogselectpicture.h"

#include "hmidialogdeletepicture.h"
#include "hmimodel.h"
#include "hmipictureentry.h"
#include "hmireadimage.h"
#include "projectmodel.h"
#include "qoxsettings.h"
#include "qoxtableviewitemdelegate.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QMenu>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QUuid>

namespace {

// The order is that of the header labels and of the cells that appendRow creates; change all three
// together.
enum Column { NameColumn, WidthColumn, HeightColumn };

// Group and key are part of the stored settings: another spelling would lose the folder remembered
// from the last import.
const QString SettingsGroup = QStringLiteral("Pathes");
const QString SettingsFolder = QStringLiteral("pathPictures");

// A picture file, read as the project reads its pictures: one that declares
// a huge size is refused before it is decoded.
QImage readPicture(const QString &fileName)
{
    // The project names the file of a reload: a pipe would wait for a
    // writer, a device never end.
    if (!QFileInfo(fileName).isFile())
        return QImage();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray data = file.readAll();
    // The first attempt leaves the format to be found from the data, so a file with a wrong suffix
    // can still read. The suffix serves as a second attempt, in lower case as Qt lists its
    // formats: "PIC.TGA" asks for "tga".
    QImage image = hmiReadImage(data);
    // A format without a signature (TGA) is known by the file's suffix only.
    const QByteArray suffix = QFileInfo(fileName).suffix().toLower().toLatin1();
    if (image.isNull() && QImageReader::supportedImageFormats().contains(suffix))
        image = hmiReadImage(data, suffix.constData());
    return image;
}

// A picture imported or reloaded: also the base of later size edits.
void setPicture(PictureRecord &record, const QImage &picture)
{
    // Base, current picture and stored text are replaced together, so preview and saved data
    // agree. Key and file name stay as they are, which lets a reload keep the picture's identity.
    record.baseImage = QPixmap::fromImage(picture);
    record.image = record.baseImage;
    record.imageText = HmiModel::imageToText(picture);
}

QStandardItem *cell(const QVariant &value, bool editable)
{
    auto *item = new QStandardItem;
    // The value goes in as a QVariant, so a size stays a number for the delegate and for toInt()
    // in done(). An invalid one leaves the cell blank.
    item->setData(value, Qt::DisplayRole);
    item->setEditable(editable);
    return item;
}

} // namespace

DialogSelectPicture::DialogSelectPicture(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogSelectPicture)
    , m_table(new QStandardItemModel(0, 3, this))
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_table->setHorizontalHeaderLabels({tr("Name"), tr("Breite"), tr("Höhe")});
    QTableView *table = ui->tableView;
    table->setModel(m_table);
    table->verticalHeader()->hide();
    // The style's minimum would hold the rows above 20 pixels.
    table->verticalHeader()->setMinimumSectionSize(qMin(table->verticalHeader()->minimumSectionSize(), 20));
    table->verticalHeader()->setDefaultSectionSize(20);
    table->setColumnWidth(NameColumn, 150);
    table->setColumnWidth(WidthColumn, 50);
    table->setColumnWidth(HeightColumn, 50);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click chooses the picture, so it opens no editor.
    table->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
    table->setItemDelegate(new QoxTableViewItemDelegate(table));
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, &QWidget::customContextMenuRequested, this, &DialogSelectPicture::slotContextMenu);
    ui->gridLayout->setColumnStretch(2, 1);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

DialogSelectPicture::~DialogSelectPicture()
{
    delete ui;
}

void DialogSelectPicture::setModel(ProjectModel *model)
{
    m_model = model;
    m_hmi = model ? model->hmiModel() : nullptr;
    // setModel runs again after the delete dialog, while the table model and selection model stay
    // the same objects: without this, each slot would be connected once more. It also keeps the
    // slots quiet while rows and records are out of step during the refill.
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();

    m_table->removeRows(0, m_table->rowCount());
    m_records.clear();
    ui->tableView->clearSpans();
    ui->preview->setPixmap(QPixmap());

    // Row 0 stands for no picture and spans the three columns. Every picture therefore sits one
    // row below its list position: list index 0 is row 1.
    appendRow(QStringLiteral("---"), QSize(), false, PictureRecord());
    ui->tableView->setSpan(0, 0, 1, 3);
    if (m_hmi) {
        // Pictures from the model get read-only cells; an import appends its row as editable,
        // until the next setModel loads it as read-only too.
        for (const HmiPictureEntry *entry : m_hmi->pictureList()) {
            PictureRecord record;
            record.key = entry->key;
            record.fileName = entry->fileName;
            record.imageText = entry->imageText;
            appendRow(entry->name, QSize(entry->width, entry->height), false, record);
        }
    }

    // Connected after the rows are in place but before the preset is selected, since that
    // selection has to reach slotCurrentChanged.
    m_connections = {
        connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &DialogSelectPicture::slotCurrentChanged),
        connect(m_table, &QStandardItemModel::itemChanged, this, &DialogSelectPicture::slotItemChanged),
        connect(ui->tableView, &QAbstractItemView::doubleClicked, this,
                &DialogSelectPicture::slotTableViewDoubleClicked)};
    // The current row that this makes fills the preview.
    selectPicture(selectedKey);
}

void DialogSelectPicture::selectPicture(const QString &key)
{
    for (int row = 0; row < m_records.size(); ++row) {
        if (m_records.at(row).key == key) {
            selectRow(row);
            return;
        }
    }
}

void DialogSelectPicture::selectRow(int row)
{
    // Moving the current index is what triggers the preview, and selecting the whole row is what
    // selectedTableRow looks for; one call does both.
    ui->tableView->selectionModel()->setCurrentIndex(
        m_table->index(row, NameColumn), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DialogSelectPicture::done(int result)
{
    // Cancelling leaves the model's picture list, selectedKey and selectedName untouched.
    if (result != QDialog::Accepted) {
        selectedRow = -1;
        QDialog::done(result);
        return;
    }
    if (m_hmi) {
        QList<HmiPictureEntry *> &pictures = m_hmi->pictureList();
        // The list owns its entries: pointers taken from it earlier are invalid from here on.
        // Nothing is lost, because setModel copied key, file name and text into the records and
        // name and size into the cells.
        qDeleteAll(pictures);
        pictures.clear();
        // Starts at 1 to leave out the "---" row, which is no picture of the project.
        for (int row = 1; row < m_records.size(); ++row) {
            const PictureRecord &record = m_records.at(row);
            auto *entry = new HmiPictureEntry;
            entry->key = record.key;
            entry->fileName = record.fileName;
            entry->name = m_table->item(row, NameColumn)->text();
            entry->width = m_table->item(row, WidthColumn)->data(Qt::DisplayRole).toInt();
            entry->height = m_table->item(row, HeightColumn)->data(Qt::DisplayRole).toInt();
            entry->imageText = record.imageText;
            entry->reserved1 = 0;
            entry->reserved2 = 0;
            pictures.append(entry);
        }
        // Runs after the last append, when the list is complete again.
        m_hmi->updatePictureMap();
    }
    // Without a selected row the preset key stands.
    const int row = selectedTableRow();
    selectedRow = row;
    if (row >= 0) {
        selectedKey = m_records.at(row).key;
        selectedName = m_table->item(row, NameColumn)->text();
    }
    QDialog::done(QDialog::Accepted);
}

void DialogSelectPicture::on_pushButtonImport_clicked()
{
    QoxSettings settings;
    settings.beginGroup(SettingsGroup);
    const QString folder =
        settings.value(SettingsFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).toString();
    const QString fileName = QFileDialog::getOpenFileName(
        this, tr("Bildauswahl"), folder,
        tr("Bild-Dateien (*.bmp *.gif *.jpg *.jpeg *.png *.tga *.tif);;Alle Dateien (*)"));
    if (fileName.isEmpty())
        return;
    // Stored before the file is read, so the folder is remembered even when the picture fails to
    // load.
    settings.setValue(SettingsFolder, QFileInfo(fileName).absolutePath());

    const QImage read = readPicture(fileName);
    if (read.isNull()) {
        QMessageBox::warning(this, tr("Fehler"), tr("Das Bild konnte nicht geladen werden."), QMessageBox::Ok);
        return;
    }
    // Scaled down before anything is stored, so the cells, the base picture and the saved text
    // share one size.
    const QImage picture = HmiModel::downscaleImage(read);
    PictureRecord record;
    // A fresh key per import makes the same file, imported twice, two separate pictures.
    record.key = QUuid::createUuid().toString();
    record.fileName = fileName;
    setPicture(record, picture);
    appendRow(QFileInfo(fileName).completeBaseName(), picture.size(), true, record);
    selectRow(m_records.size() - 1);
}

void DialogSelectPicture::on_pushButtonDelete_clicked()
{
    {
        // The inner block ends the delete dialog's life before the table is refilled.
        DialogDeletePicture dialog(this);
        dialog.setModel(m_model);
        dialog.execUnused();
    }
    // What is not confirmed with OK yet goes with the reload.
    setModel(m_model);
}

void DialogSelectPicture::slotCurrentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    const int row = current.row();
    // Moving between cells of one row changes nothing here. An invalid current index has row -1
    // and is stopped by the same test, before it could index the records.
    if (row == previous.row() || row < 0 || row >= m_records.size())
        return;
    // Ctrl held reloads the picture from its file; a file that is gone or
    // does not read leaves it as it is.
    if ((QApplication::keyboardModifiers() & Qt::ControlModifier) && !m_records.at(row).fileName.isEmpty()
        && QFile::exists(m_records.at(row).fileName)) {
        const QImage read = readPicture(m_records.at(row).fileName);
        if (!read.isNull()) {
            // The row shows the size of what is stored.
            const QImage picture = HmiModel::downscaleImage(read);
            setPicture(m_records[row], picture);
            showSize(row, picture.size());
        }
    }
    PictureRecord &record = m_records[row];
    // A stored picture is decoded from its text when first shown and kept in the record, so going
    // back to the row needs no second decoding. After a reload the image is already set.
    if (record.image.isNull())
        record.image = QPixmap::fromImage(HmiModel::imageFromText(record.imageText));
    ui->preview->setPixmap(record.image);
}

void DialogSelectPicture::slotItemChanged(QStandardItem *item)
{
    const int row = item->row();
    const int column = item->column();
    // A new name only changes its cell.
    if (column == NameColumn || row <= 0 || row >= m_records.size())
        return;
    // The size cells are written below; unblocked, each write would come back into this slot as if
    // it had been typed.
    const QSignalBlocker blocker(m_table);
    PictureRecord &record = m_records[row];
    // A picture loaded from the model has no base yet, so its file is read on the first size edit.
    // The stored text is no substitute: it may already be a reduced version.
    if (record.baseImage.isNull())
        record.baseImage = QPixmap::fromImage(readPicture(record.fileName));
    if (record.baseImage.isNull()) {
        // Nothing to scale from: the cells keep the stored size.
        const QImage stored = HmiModel::imageFromText(record.imageText);
        showSize(row, stored.size());
        return;
    }
    // The typed side within what the device takes, the other one after the
    // base picture's aspect, truncated.
    const int typed = qBound(1, item->data(Qt::DisplayRole).toInt(), int(HmiModel::MaximumPictureSide));
    const long double baseWidth = record.baseImage.width();
    const long double baseHeight = record.baseImage.height();
    // With a base of 400 x 300, a typed width of 200 gives 300 / 400 * 200 = 150, and a typed
    // height of 100 gives 400 / 300 * 100 = 133.3, cut to 133. This assumes the typed values are
    // within the maximum.
    QSize size;
    if (column == WidthColumn)
        size = QSize(typed, int(baseHeight / baseWidth * typed));
    else
        size = QSize(int(baseWidth / baseHeight * typed), typed);
    // qBound limits the typed side but not the computed one, hence the second pass over the pair.
    // The lower limit matters for flat pictures: a 1000 x 2 base at width 100 gives a height of
    // 0.2, cut to 0 and raised to 1.
    size = HmiModel::downscaleSize(size).expandedTo(QSize(1, 1));
    showSize(row, size);
    // Scaling starts from the base each time, so several edits in a row do not add up their
    // losses. The aspect is already in the size; keeping it here again could yield a picture that
    // differs from the numbers in the cells.
    record.image = record.baseImage.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    record.imageText = HmiModel::imageToText(record.image.toImage());
    ui->preview->setPixmap(record.image);
}

void DialogSelectPicture::slotRemoveEntry()
{
    const int row = selectedTableRow();
    // Covers both no selection (-1) and the "---" row, which has to stay as row 0.
    if (row <= 0)
        return;
    // The row first: the current row moves on while the records still
    // match the rows.
    m_table->removeRow(row);
    m_records.removeAt(row);
}

void DialogSelectPicture::slotTableViewDoubleClicked(const QModelIndex &)
{
    if (selectedTableRow() >= 0)
        accept();
}

void DialogSelectPicture::slotContextMenu(const QPoint &position)
{
    // Neither the "---" row nor an empty selection gets a menu, as there is nothing to delete.
    if (selectedTableRow() <= 0)
        return;
    QMenu menu(this);
    menu.addAction(tr("Löschen"), this, &DialogSelectPicture::slotRemoveEntry);
    // A scroll area reports the position in viewport coordinates, so the viewport has to map it;
    // the table itself would be off by its header.
    menu.exec(ui->tableView->viewport()->mapToGlobal(position));
}

void DialogSelectPicture::appendRow(const QString &name, const QSize &size, bool editable,
                                    const PictureRecord &record)
{
    // The record first: the row's signals find it there.
    m_records.append(record);
    // A default QSize is invalid and leaves both cells blank, as the "---" row needs. A size of 0
    // x 0 is valid and shows zeros.
    const QVariant width = size.isValid() ? QVariant(size.width()) : QVariant();
    const QVariant height = size.isValid() ? QVariant(size.height()) : QVariant();
    m_table->appendRow({cell(name, editable), cell(width, editable), cell(height, editable)});
}

void DialogSelectPicture::showSize(int row, const QSize &size)
{
    {
        // Without the blocker the width written here would reach slotItemChanged as an edit and
        // scale the picture again. The blocker restores the earlier state, so a caller that has
        // blocked the model stays blocked.
        const QSignalBlocker blocker(m_table);
        m_table->item(row, WidthColumn)->setData(size.width(), Qt::DisplayRole);
        m_table->item(row, HeightColumn)->setData(size.height(), Qt::DisplayRole);
    }
    // With its signals blocked the table model tells the view nothing.
    ui->tableView->viewport()->update();
}

int DialogSelectPicture::selectedTableRow() const
{
    // selectedRows() counts rows selected across all their columns, which the table's SelectRows
    // behaviour provides.
    const QModelIndexList rows = ui->tableView->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
}
