// The picture dialogs on their own against the HMI model: the table they
// make of the project's pictures, import, size edits, Ctrl-reload, the
// removal of rows and of unused pictures, and what OK writes back.
// ImageMagick's convert makes the picture files, bigpng_peer.py one that
// declares 60000 x 60000; coreutils' base64 and ImageMagick's identify read
// what the model stores, apart from Qt.

#include "zebtest.h"

#include "dialoganswerer.h"
#include "hmibuilder.h"
#include "hmidialogdeletepicture.h"
#include "hmidialogselectpicture.h"
#include "hmidialogselectscreen.h"
#include "hmidialogselectsource.h"
#include "hmipicturelabel.h"
#include "hmipicturepreview.h"
#include "looktestsupport.h"
#include "peerprocess.h"
#include "qoxsettings.h"
#include "qoxtableviewitemdelegate.h"
#include "standinapp.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTranslator>

namespace {

// A project as the tool makes a new one.
struct NewProject : ProjectModel
{
    NewProject()
        : ProjectModel(static_cast<Simulation *>(nullptr))
    {
        // The project has no simulation behind it; create() sets up the new project that the tests
        // then fill with screens and pictures.
        create();
    }
};

// Tests that click into the table need this first, because the cell rectangles they aim at depend
// on the layout of a shown window. The result goes into QVERIFY, so a window that never appears
// ends the test there.
bool shown(QWidget &widget)
{
    widget.show();
    return QTest::qWaitForWindowExposed(&widget);
}

StandInApp *app()
{
    return static_cast<StandInApp *>(qApp);
}

// Test events leave the application's modifiers as their last press or
// release had them.
void releaseCtrl(QWidget *widget)
{
    QTest::keyRelease(widget, Qt::Key_Control);
}

QTableView *table(const QDialog &dialog)
{
    return dialog.findChild<QTableView *>(QStringLiteral("tableView"));
}

QAbstractItemModel *cells(const QDialog &dialog)
{
    return table(dialog)->model();
}

QPushButton *button(const QDialog &dialog, QDialogButtonBox::StandardButton which)
{
    // The box is looked up by type alone, which lets the selection dialog and the delete dialog
    // share this helper without agreeing on an object name.
    return dialog.findChild<QDialogButtonBox *>()->button(which);
}

// "name|width|height" of every row.
QStringList rows(const QDialog &dialog)
{
    QStringList shown;
    const QAbstractItemModel *model = cells(dialog);
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList fields;
        // Empty cells still count as fields, so the first row, which has a text but no size, reads
        // "---||".
        for (int column = 0; column < 3; ++column)
            fields.append(model->index(row, column).data().toString());
        shown.append(fields.join(QLatin1Char('|')));
    }
    return shown;
}

QList<int> selectedRows(const QDialog &dialog)
{
    QList<int> found;
    // A row is listed here when its cells are selected in every column, so a single selected cell
    // would not count.
    for (const QModelIndex &index : table(dialog)->selectionModel()->selectedRows())
        found.append(index.row());
    return found;
}

QSize previewSize(const QDialog &dialog)
{
    // This is the size of the pixmap itself, not of the label that may stretch it. With no picture
    // set the pixmap is null and gives 0 x 0, which the tests use for "nothing previewed".
    return dialog.findChild<PictureLabel *>()->pixmap(Qt::ReturnByValue).size();
}

// "name|width|height" of the model's pictures.
QStringList stored(const ProjectModel &model)
{
    QStringList shown;
    // Reads the list the model holds, so a change made in an open dialog shows up here only once
    // it has been written back.
    for (const HmiPictureEntry *entry : model.hmiModel()->pictureList())
        shown.append(QStringLiteral("%1|%2|%3").arg(entry->name).arg(entry->width).arg(entry->height));
    return shown;
}

QStringList keys(const ProjectModel &model)
{
    QStringList found;
    for (const HmiPictureEntry *entry : model.hmiModel()->pictureList())
        found.append(entry->key);
    return found;
}

// ImageMagick's "format width height" of a stored image text, decoded by
// coreutils' base64.
QString identified(const QString &imageText)
{
    // Failures on the way come back as text instead of stopping the test here, so the caller's
    // comparison shows them in place of the expected "PNG 200 50".
    QByteArray file;
    if (PeerProcess::run(ZebTest::requireProgram(QStringLiteral("base64")), {QStringLiteral("-d")},
                         imageText.toLatin1(), &file) != 0)
        return QStringLiteral("base64 failed");
    QTemporaryDir dir;
    QFile out(dir.filePath(QStringLiteral("stored")));
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
        return QStringLiteral("not written");
    // Closing writes out what is still buffered, so identify, a separate process, finds the
    // complete file.
    out.close();
    return ZebTest::peerOutput(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h"),
                                                            out.fileName()});
}

// The left half of the test pictures is blue, the right half red.
bool blueThenRed(const QImage &image)
{
    // The samples lie in the middle of each half, at x = 50 and x = 150 for a width of 200, well
    // away from the edge where the colours meet. The wide limits leave room for JPEG, which does
    // not keep pure colours exactly.
    const QColor left = image.pixelColor(image.width() / 4, image.height() / 2);
    const QColor right = image.pixelColor(image.width() * 3 / 4, image.height() / 2);
    return left.blue() > 200 && left.red() < 60 && right.red() > 200 && right.blue() < 60;
}

// Filled while the file dialog is open. The test owns it and passes a pointer, so it has to
// outlive the click that opens the dialog.
struct FileDialogSeen
{
    QString title;
    QString folder;
    QStringList filters;
};

// Answers the next file dialog with `path` (cancels it when empty) and
// notes what it showed. Pictures through DialogAnswerer otherwise.
void answerFileDialog(const QString &path, FileDialogSeen *seen)
{
    // The function returns at once and the caller then clicks, which blocks in the dialog's own
    // event loop. The timer goes on polling in that loop until a visible file dialog is the active
    // modal widget.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, path, seen]() {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the dialog is touched, so a later tick cannot answer a second file
        // dialog. The timer is deleted later because its own timeout is still being handled here.
        timer->stop();
        timer->deleteLater();
        seen->title = dialog->windowTitle();
        seen->folder = dialog->directory().absolutePath();
        seen->filters = dialog->nameFilters();
        if (path.isEmpty()) {
            // The close is queued so that it runs from the dialog's event loop, after this handler
            // has finished.
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            return;
        }
        dialog->selectFile(path);
        // The full path is put into the name field as well, so the dialog accepts exactly this
        // file and not whatever its list happens to have selected.
        if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->setText(path);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    timer->start(10);
}

QString rememberedFolder()
{
    QoxSettings settings;
    // A missing entry reads as an empty string, so the same call shows that a folder was stored
    // and that none was.
    return settings.value(QStringLiteral("Pathes/pathPictures")).toString();
}

} // namespace

// The tests share only the picture files, which initTestCase makes once in the temporary folder.
// Projects and dialogs are made anew in each test, so one test's imports or removals cannot reach
// the next.
class TestDialogSelectPicture : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString file(const QString &name) const { return m_dir.filePath(name); }

    // Imports through the button, the file dialog answered with `path`.
    void import(DialogSelectPicture &dialog, DialogAnswerer &answerer, const QString &path)
    {
        // The answer is queued before the click because the click does not return until the file
        // dialog has been closed.
        answerer.queueFile(path);
        dialog.findChild<QPushButton *>(QStringLiteral("pushButtonImport"))->click();
    }

    // A project with the pictures, named as given, of 30 x 20.
    static QStringList addPictures(ProjectModel &model, const QStringList &names)
    {
        QStringList added;
        for (const QString &name : names) {
            // The size of 30 x 20 differs from that of every picture file, so a row of 30 x 20
            // tells a stored picture from one read from disk.
            QImage image(30, 20, QImage::Format_ARGB32);
            image.fill(Qt::green);
            // The keys come back in the order of the names, which lets the tests address a picture
            // by its place: added.at(1) belongs to the second name.
            added.append(addTestPicture(model, image, name));
        }
        return added;
    }

    static HmiPictureEntry *entry(ProjectModel &model, int index)
    {
        return model.hmiModel()->pictureList().at(index);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        auto convert = [](const QStringList &arguments) {
            // Starts at -1, so the comparison with 0 passes only when the program ran and its exit
            // code was handed back.
            int code = -1;
            ZebTest::peerOutput(QStringLiteral("convert"), arguments, &code);
            return code;
        };
        for (const char *suffix : {"bmp", "gif", "jpg", "jpeg", "png", "tga", "tif"}) {
            // The canvas is red and 200 pixels wide. The rectangle covers the columns 0 to 99,
            // both included, so exactly 100 of them turn blue.
            QCOMPARE(convert({"-size", "200x50", "xc:red", "-fill", "blue", "-draw", "rectangle 0,0 99,49",
                              file(QStringLiteral("base.") + suffix)}),
                     0);
        }
        // Qt reads TGA 2.0 only, known by the footer that ImageMagick leaves
        // out: no extension area, no developer area, the signature.
        QFile tga(file("base.tga"));
        QVERIFY(tga.open(QIODevice::Append));
        QDataStream footer(&tga);
        footer.setByteOrder(QDataStream::LittleEndian);
        // The two offsets take 4 bytes each. Zero says that the area does not exist.
        footer << quint32(0) << quint32(0);
        // The signature has 17 characters; the 18th byte written is the literal's closing null,
        // which belongs to the format. With the two offsets the footer is 26 bytes long.
        footer.writeRawData("TRUEVISION-XFILE.", 18);
        tga.close();
        QCOMPARE(convert({"-size", "1000x500", "xc:red", "-fill", "blue", "-draw", "rectangle 0,0 499,499",
                          file("big.png")}),
                 0);
        // The fixed seed gives the same noise on each run. Noise compresses badly, so the file is
        // large enough for a cut through its middle to fall into the pixel data.
        QCOMPARE(convert({"-seed", "7", "-size", "200x50", "plasma:", file("whole.png")}), 0);
        QFile whole(file("whole.png"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray png = whole.readAll();
        // Makes sure that the half written below still holds the complete header: the file then
        // starts as a valid PNG and breaks off later, which is a different case from text or an
        // empty file.
        QVERIFY(png.size() > 2000);
        QFile truncated(file("truncated.png"));
        QVERIFY(truncated.open(QIODevice::WriteOnly));
        truncated.write(png.left(png.size() / 2));
        QFile text(file("text.png"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Kein Bild, nur ein Text.\n");
        QFile empty(file("empty.png"));
        // Opening for writing is enough to create the file; nothing is written, so it stays at 0
        // bytes.
        QVERIFY(empty.open(QIODevice::WriteOnly));
        int code = -1;
        // The file declares its size without any such picture being drawn. At 4 bytes a pixel,
        // 60000 x 60000 would need 14.4 billion bytes once decoded.
        ZebTest::peerOutput(ZebTest::systemPython(),
                            {QStringLiteral(ZEB_SOURCE_DIR "/simulation/runtime/hmi/tests/support/bigpng_peer.py"),
                             "60000", "60000", file("bomb.png")},
                            &code);
        QCOMPARE(code, 0);
        // A named pipe without writer: opening it for reading would wait.
        ZebTest::peerOutput(QStringLiteral("mkfifo"), {file("pipe.png")}, &code);
        QCOMPARE(code, 0);
    }

    void form()
    {
        DialogSelectPicture dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("DialogSelectPicture"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Bildauswahl"));
        QCOMPARE(dialog.size(), QSize(805, 394));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QTableView *view = table(dialog);
        // No model has been set yet, so the columns, their headers and their widths must come from
        // the form itself.
        QCOMPARE(cells(dialog)->columnCount(), 3);
        QStringList headers;
        for (int column = 0; column < 3; ++column)
            headers.append(cells(dialog)->headerData(column, Qt::Horizontal).toString());
        QCOMPARE(headers, QStringList({"Name", "Breite", "Höhe"}));
        QCOMPARE(QList<int>({view->columnWidth(0), view->columnWidth(1), view->columnWidth(2)}),
                 QList<int>({150, 50, 50}));
        QVERIFY(view->verticalHeader()->isHidden());
        QCOMPARE(view->verticalHeader()->defaultSectionSize(), 20);
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(qobject_cast<QoxTableViewItemDelegate *>(view->itemDelegate()));
        QVERIFY(dialog.findChild<PicturePreview *>(QStringLiteral("preview")));
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("pushButtonImport"))->text(), QStringLiteral("Import"));
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("pushButtonDelete"))->text(), QStringLiteral("Löschen"));
        QCOMPARE(dialog.findChild<QDialogButtonBox *>()->standardButtons(),
                 QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    }

    // "---" spanning the row, then the model's pictures, none editable;
    // the preset key selects its row (none for a key not there) and OK
    // gives the row, key and name.
    void rowsOfTheModel_data()
    {
        QTest::addColumn<int>("preset");
        QTest::addColumn<int>("row");
        QTest::addColumn<QSize>("preview");
        QTest::newRow("no picture") << -1 << 0 << QSize(0, 0);
        // The preset counts pictures from 0 while the table has "---" in row 0, so picture 1 is
        // found in row 2.
        QTest::newRow("second picture") << 1 << 2 << QSize(320, 240);
        // There is no picture 9, so the test takes the key "{gone}". Row -1 stands for no
        // selection, which is not the same as row 0, the deliberate choice of no picture.
        QTest::newRow("picture gone") << 9 << -1 << QSize(0, 0);
    }

    void rowsOfTheModel()
    {
        QFETCH(int, preset);
        QFETCH(int, row);
        QFETCH(QSize, preview);
        NewProject model;
        QStringList added = addPictures(model, {"Logo"});
        // The photo is made at twice the limit in each direction. It is already at 320 x 240 in
        // the model when the dialog opens, as the expected rows show.
        QImage photo(640, 480, QImage::Format_RGB32);
        photo.fill(Qt::blue);
        added.append(addTestPicture(model, photo, QStringLiteral("Foto")));
        const QStringList before = stored(model);
        const QString presetKey = preset < 0 ? QString() : added.value(preset, QStringLiteral("{gone}"));

        DialogSelectPicture dialog;
        // Set before setModel, because loading the table is the step that looks for the preset key
        // and selects its row.
        dialog.selectedKey = presetKey;
        dialog.setModel(&model);
        QCOMPARE(rows(dialog), QStringList({"---||", "Logo|30|20", "Foto|320|240"}));
        QCOMPARE(table(dialog)->columnSpan(0, 0), 3);
        for (int r = 0; r < 3; ++r) {
            // Pictures that are already in the project cannot be renamed or resized here, in
            // contrast to freshly imported rows.
            for (int column = 0; column < 3; ++column)
                QVERIFY(!(cells(dialog)->index(r, column).flags() & Qt::ItemIsEditable));
        }
        QCOMPARE(selectedRows(dialog), row < 0 ? QList<int>() : QList<int>{row});
        if (row >= 0)
            QCOMPARE(table(dialog)->currentIndex(), cells(dialog)->index(row, 0));
        QCOMPARE(previewSize(dialog), preview);

        button(dialog, QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedRow, row);
        // For row 2 the key is added.at(1). In row 0 the preset was empty and remains so, and with
        // no row selected "{gone}" must come back untouched: an unknown key is not lost by
        // pressing OK.
        QCOMPARE(dialog.selectedKey, row <= 0 ? presetKey : added.at(row - 1));
        if (row >= 0)
            QCOMPARE(dialog.selectedName, rows(dialog).at(row).section(QLatin1Char('|'), 0, 0));
        // Written back as it was.
        QCOMPARE(stored(model), before);
        // OK writes the table back even when nothing was edited, so the keys must survive in their
        // order. Elements refer to pictures by key, and a new key would cut that link.
        QCOMPARE(keys(model), added);
        QCOMPARE(model.hmiModel()->pictureMap()->keys().size(), 2);
    }

    // A double click chooses its row; one that reaches the table with no
    // row selected does nothing.
    void doubleClick()
    {
        NewProject model;
        const QStringList added = addPictures(model, {"A", "B"});
        DialogSelectPicture dialog;
        dialog.setModel(&model);
        QVERIFY(shown(dialog));
        table(dialog)->clearSelection();
        // The signal is emitted directly because a real double click would select the row first
        // and never reach the case with no selection.
        emit table(dialog)->doubleClicked(cells(dialog)->index(1, 0));
        QVERIFY(dialog.isVisible());

        // Aims at the width column of the second picture, so the click also shows that a double
        // click need not land on the name.
        const QPoint b = table(dialog)->visualRect(cells(dialog)->index(2, 1)).center();
        // A single click comes first, as in real use, so the row is selected by the time the
        // double click arrives.
        QTest::mouseClick(table(dialog)->viewport(), Qt::LeftButton, Qt::NoModifier, b);
        QTest::mouseDClick(table(dialog)->viewport(), Qt::LeftButton, Qt::NoModifier, b);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedRow, 2);
        QCOMPARE(dialog.selectedKey, added.at(1));
        QCOMPARE(dialog.selectedName, QStringLiteral("B"));
    }

    // Each format of the filter; the row is the file's base name at the
    // picture's size, editable, and selected.
    void importFormats_data()
    {
        QTest::addColumn<QString>("suffix");
        for (const char *suffix : {"bmp", "gif", "jpg", "jpeg", "png", "tga", "tif"})
            QTest::newRow(suffix) << QString::fromLatin1(suffix);
    }

    void importFormats()
    {
        QFETCH(QString, suffix);
        NewProject model;
        DialogSelectPicture dialog;
        dialog.setModel(&model);
        DialogAnswerer answerer;
        import(dialog, answerer, file(QStringLiteral("base.") + suffix));
        QCOMPARE(answerer.boxes(), QStringList());
        QCOMPARE(rows(dialog), QStringList({"---||", "base|200|50"}));
        // Unlike the model's rows, an imported one can be edited in all three columns until the
        // dialog is confirmed.
        for (int column = 0; column < 3; ++column)
            QVERIFY(cells(dialog)->index(1, column).flags() & Qt::ItemIsEditable);
        QCOMPARE(selectedRows(dialog), QList<int>{1});
        QCOMPARE(previewSize(dialog), QSize(200, 50));
        // The size alone would not show a picture decoded with swapped colour channels or
        // mirrored; the colours of the two halves do.
        QVERIFY(blueThenRed(dialog.findChild<PictureLabel *>()->pixmap(Qt::ReturnByValue).toImage()));
    }

    // OK appends the import to the model's list with a braced uuid; Cancel
    // leaves the list as it was. The same file twice is two pictures.
    void importThenOkOrCancel()
    {
        NewProject model;
        const QStringList added = addPictures(model, {"Logo"});
        {
            DialogSelectPicture cancelled;
            cancelled.setModel(&model);
            DialogAnswerer answerer;
            import(cancelled, answerer, file("base.png"));
            // The rows are "---", Logo and the import. The table has already grown while the model
            // still holds one picture.
            QCOMPARE(cancelled.findChild<QTableView *>()->model()->rowCount(), 3);
            button(cancelled, QDialogButtonBox::Cancel)->click();
            // Cancel leaves the row at -1, so a caller can tell it from row 0, which is the choice
            // of no picture.
            QCOMPARE(cancelled.selectedRow, -1);
            QCOMPARE(keys(model), added);
            QCOMPARE(stored(model), QStringList{"Logo|30|20"});
        }
        DialogSelectPicture dialog;
        dialog.setModel(&model);
        DialogAnswerer answerer;
        import(dialog, answerer, file("base.png"));
        import(dialog, answerer, file("base.png"));
        QCOMPARE(rows(dialog), QStringList({"---||", "Logo|30|20", "base|200|50", "base|200|50"}));
        // Each import moves the selection to its own new row, so after two of them row 3 is
        // selected and OK will report that one.
        QCOMPARE(selectedRows(dialog), QList<int>{3});
        button(dialog, QDialogButtonBox::Ok)->click();

        QCOMPARE(stored(model), QStringList({"Logo|30|20", "base|200|50", "base|200|50"}));
        const QStringList now = keys(model);
        QCOMPARE(now.first(), added.first());
        // The key belongs to the import and not to the file, so two imports of one file can be
        // used and removed independently.
        QVERIFY(now.at(1) != now.at(2));
        for (const QString &key : now.mid(1)) {
            QVERIFY2(key.startsWith(QLatin1Char('{')) && !QUuid(key).isNull(), qPrintable(key));
            QVERIFY(model.hmiModel()->pictureMap()->contains(key));
        }
        // Index 2 in the list is row 3 of the table, the second import, since the table counts
        // "---" as row 0.
        const HmiPictureEntry *imported = entry(model, 2);
        QCOMPARE(imported->fileName, file("base.png"));
        QCOMPARE(imported->reserved1, 0);
        QCOMPARE(imported->reserved2, 0);
        QCOMPARE(identified(imported->imageText), QStringLiteral("PNG 200 50"));
        // The map holds pointers to the image texts, so the values are compared and not the
        // addresses. List and map have to agree, because a picture can be looked up through
        // either.
        QCOMPARE(*model.hmiModel()->pictureMap()->value(imported->key), imported->imageText);
        QCOMPARE(dialog.selectedRow, 3);
        QCOMPARE(dialog.selectedKey, now.at(2));
        QCOMPARE(dialog.selectedName, QStringLiteral("base"));
    }

    // A picture beyond 320 x 320 is stored downscaled, its aspect kept.
    void importOfABigPicture()
    {
        NewProject model;
        DialogSelectPicture dialog;
        dialog.setModel(&model);
        DialogAnswerer answerer;
        import(dialog, answerer, file("big.png"));
        // The longer side sets the factor: 320 / 1000 is 0.32, and 500 x 0.32 gives 160.
        QCOMPARE(rows(dialog).last(), QStringLiteral("big|320|160"));
        button(dialog, QDialogButtonBox::Ok)->click();
        QCOMPARE(identified(entry(model, 0)->imageText), QStringLiteral("PNG 320 160"));
        // The stored text is decoded again, which shows that both halves survived the scaling and
        // the picture was not cropped.
        QVERIFY(blueThenRed(HmiModel::imageFromText(entry(model, 0)->imageText)));
    }

    // The dialog opens in the folder last imported from, at first in the
    // documents folder; a cancelled choice adds nothing.
    void importAsksInTheRememberedFolder()
    {
        // The setting lasts beyond a single dialog and earlier tests import too, so it is removed
        // to get the state of a first use.
        QoxSettings().remove(QStringLiteral("Pathes/pathPictures"));
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // A file dialog can only open in a folder that exists, and a test account may not have a
        // documents folder yet.
        QVERIFY(QDir().mkpath(documents));
        NewProject model;
        DialogSelectPicture dialog;
        dialog.setModel(&model);
        QPushButton *importButton = dialog.findChild<QPushButton *>(QStringLiteral("pushButtonImport"));

        FileDialogSeen first;
        answerFileDialog(QString(), &first);
        importButton->click();
        QCOMPARE(first.title, QStringLiteral("Bildauswahl"));
        QCOMPARE(first.folder, QDir(documents).absolutePath());
        QCOMPARE(first.filters, QStringList({"Bild-Dateien (*.bmp *.gif *.jpg *.jpeg *.png *.tga *.tif)",
                                             "Alle Dateien (*)"}));
        QCOMPARE(rows(dialog).size(), 1);
        // A cancelled choice must not store the folder either, although the dialog had been open
        // in the documents folder.
        QCOMPARE(rememberedFolder(), QString());

        FileDialogSeen second;
        answerFileDialog(file("base.png"), &second);
        importButton->click();
        QCOMPARE(rows(dialog).size(), 2);
        // What is remembered is the folder of the chosen file, without the file name.
        QCOMPARE(rememberedFolder(), QDir(m_dir.path()).absolutePath());

        FileDialogSeen third;
        answerFileDialog(QString(), &third);
        importButton->click();
        // The third dialog is cancelled as well; it is there only to show that the folder stored
        // by the import is used again.
        QCOMPARE(third.folder, QDir(m_dir.path()).absolutePath());
    }

    // Files that are no picture, or declare one too large to decode, give
    // the warning and add nothing.
    void refusedFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("truncated PNG") << QStringLiteral("truncated.png");
        QTest::newRow("text named .png") << QStringLiteral("text.png");
        QTest::newRow("empty file") << QStringLiteral("empty.png");
        QTest::newRow("declares 60000 x 60000") << QStringLiteral("bomb.png");
        QTest::newRow("named pipe") << QStringLiteral("pipe.png");
    }

    void refusedFiles()
    {
        QFETCH(QString, name);
        NewProject model;
        DialogSelectPicture dialog;
        dialog.setModel(&model);
        DialogAnswerer answerer;
        import(dialog, answerer, file(name));
        // For the named pipe, arriving here is part of the result: a plain open for reading would
        // have waited for a writer that never comes.
        QCOMPARE(answerer.boxes(), QStringList{"Fehler|Das Bild konnte nicht geladen werden."});
        QCOMPARE(answerer.boxButtons().first().first, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(rows(dialog), QStringList{"---||"});
        // The refused import leaves the selection on "---", so the OK that follows confirms no
        // picture.
        QCOMPARE(selectedRows(dialog), QList<int>{0});
        button(dialog, QDialogButtonBox::Ok)->click();
        QVERIFY(model.hmiModel()->pictureList().isEmpty());
    }

    // A size typed for an imported 200 x 50 picture: the other side after
    // the aspect, truncated, both within 1 ... 320; the picture is scaled
    // from the file's picture, not from the last size.
    void sizeEdit_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("typed");
        QTest::addColumn<QSize>("size");
        QTest::newRow("width 100") << 1 << 100 << QSize(100, 25);
        // The aspect is 4 to 1: 33 x 50 / 200 is 8.25, and the fraction is dropped.
        QTest::newRow("width 33, 8.25 truncated") << 1 << 33 << QSize(33, 8);
        // The typed side is limited first: 400 becomes 320, and the height follows from that as
        // 320 / 4 = 80.
        QTest::newRow("width 400") << 1 << 400 << QSize(320, 80);
        // The width 0 is raised to 1. Its height would then be 0.25, truncated to 0, and is raised
        // to 1 in turn.
        QTest::newRow("width 0") << 1 << 0 << QSize(1, 1);
        QTest::newRow("width -5") << 1 << -5 << QSize(1, 1);
        QTest::newRow("height 10") << 2 << 10 << QSize(40, 10);
        // Here the limit strikes the side that was not typed: 100 x 4 = 400 goes beyond 320, so
        // the width becomes 320 and the height is brought back from 100 to 80.
        QTest::newRow("height 100, width beyond 320") << 2 << 100 << QSize(320, 80);
        QTest::newRow("height 1") << 2 << 1 << QSize(4, 1);
        // Four times this is no int.
        QTest::newRow("height 2147483647") << 2 << 2147483647 << QSize(320, 80);
    }

    void sizeEdit()
    {
        QFETCH(int, column);
        QFETCH(int, typed);
        QFETCH(QSize, size);
        NewProject model;
        DialogSelectPicture dialog;
        dialog.setModel(&model);
        DialogAnswerer answerer;
        import(dialog, answerer, file("base.png"));
        // A smaller size first: the next one still comes from the base.
        QVERIFY(cells(dialog)->setData(cells(dialog)->index(1, 1), 20));
        // 20 x 50 / 200 gives the height 5. Scaling the next size from these 20 x 5 pixels would
        // lose detail, so the file's picture has to be kept beside the scaled one.
        QCOMPARE(rows(dialog).last(), QStringLiteral("base|20|5"));
        // The value goes through the model as the cell's editor would send it. setData has to
        // return true even where the typed number is corrected, since the edit is taken in its
        // limited form.
        QVERIFY(cells(dialog)->setData(cells(dialog)->index(1, column), typed));
        QCOMPARE(rows(dialog).last(), QStringLiteral("base|%1|%2").arg(size.width()).arg(size.height()));
        QCOMPARE(previewSize(dialog), size);
        button(dialog, QDialogButtonBox::Ok)->click();
        QCOMPARE(stored(model), QStringList{QStringLiteral("base|%1|%2").arg(size.width()).arg(size.height())});
        // The row's numbers and the stored pixels are separate data, so the picture's real size is
        // read by identify as well.
        QCOMPARE(identified(entry(model, 0)->imageText), QStringLiteral("PNG %1 %2").arg(size.width()).arg(size.height()));
        // Very small results have too few pixels on each side, and scaling may mix blue and red at
        // the sampled points.
        if (size.width() >= 40)
            QVERIFY(blueThenRed(HmiModel::imageFromText(entry(model, 0)->imageText)));
    }

    // Typed into the cell's editor, and a new name only renames.
    void sizeEditThroughTheTable()
    {
        NewProject model;
        DialogSelectPicture dialog;
        dialog.setModel(&model);
        QVERIFY(shown(dialog));
        DialogAnswerer answerer;
        import(dialog, answerer, file("base.png"));
        QTableView *view = table(dialog);
        dialog.activateWindow();
        // Key presses need an active window; without this the focus set on the table below might
        // not take effect.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        view->setFocus();
        view->setCurrentIndex(cells(dialog)->index(1, 1));
        // The first digit opens the editor in place of the old size.
        QTest::keyClick(view, Qt::Key_5);
        // The editor is looked up only after the first digit, because that key press is what
        // creates it.
        auto *editor = view->findChild<QSpinBox *>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("5"));
        QTest::keyClick(editor, Qt::Key_0);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits from the event loop.
        QTRY_COMPARE(rows(dialog).last(), QStringLiteral("base|50|12"));
        // 50 x 50 / 200 is 12.5 and truncates to 12. The preview must follow an edit made through
        // the editor just as one made by setData.
        QCOMPARE(previewSize(dialog), QSize(50, 12));

        // A change in the name column must not trigger the scaling that a change in the size
        // columns does, so size and preview are compared again.
        QVERIFY(cells(dialog)->setData(cells(dialog)->index(1, 0), QStringLiteral("Pumpe")));
        QCOMPARE(rows(dialog).last(), QStringLiteral("Pumpe|50|12"));
        QCOMPARE(previewSize(dialog), QSize(50, 12));
        button(dialog, QDialogButtonBox::Ok)->click();
        QCOMPARE(stored(model), QStringList{"Pumpe|50|12"});
    }

    // Choosing a row with Ctrl held reads the picture from its file again:
    // the row then shows the size stored. A file gone or not readable, or
    // no Ctrl, leaves the stored picture.
    void reloadWithCtrl_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ctrl") << QStringLiteral("base.png") << true << QSize(200, 50);
        QTest::newRow("ctrl, a big picture") << QStringLiteral("big.png") << true << QSize(320, 160);
        // The file is there and holds 200 x 50, so the unchanged 30 x 20 shows that the missing
        // Ctrl is what prevents the reload.
        QTest::newRow("no ctrl") << QStringLiteral("base.png") << false << QSize(30, 20);
        QTest::newRow("ctrl, file gone") << QStringLiteral("gone.png") << true << QSize(30, 20);
        QTest::newRow("ctrl, no picture") << QStringLiteral("text.png") << true << QSize(30, 20);
        // The limit on the declared size has to hold on this path too, not just on import. The
        // stored picture then stays and the row keeps its size.
        QTest::newRow("ctrl, declares 60000 x 60000") << QStringLiteral("bomb.png") << true << QSize(30, 20);
        // The project names the file: one that is no regular file is not read.
        QTest::newRow("ctrl, a named pipe") << QStringLiteral("pipe.png") << true << QSize(30, 20);
        // This device delivers bytes without end, so reading it until the end of the file would
        // never finish.
        QTest::newRow("ctrl, a device") << QStringLiteral("/dev/zero") << true << QSize(30, 20);
    }

    void reloadWithCtrl()
    {
        QFETCH(QString, name);
        QFETCH(bool, ctrl);
        QFETCH(QSize, size);
        NewProject model;
        addPictures(model, {"Logo"});
        // The absolute "/dev/zero" is taken as it stands; the other names are placed in the
        // temporary folder. For "gone.png" no file was made there.
        entry(model, 0)->fileName = QDir::isAbsolutePath(name) ? name : file(name);
        DialogSelectPicture dialog;
        dialog.setModel(&model);
        QVERIFY(shown(dialog));
        const QRect logo = table(dialog)->visualRect(cells(dialog)->index(1, 0));
        // Ctrl is part of the click, so the dialog sees it as held at the moment the row becomes
        // selected.
        QTest::mouseClick(table(dialog)->viewport(), Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier,
                          logo.center());
        releaseCtrl(table(dialog));
        // Checked because a Ctrl left over here would turn the row selections of later tests into
        // reloads.
        QCOMPARE(QApplication::keyboardModifiers(), Qt::NoModifier);
        QCOMPARE(selectedRows(dialog), QList<int>{1});
        const QString shown = QStringLiteral("Logo|%1|%2").arg(size.width()).arg(size.height());
        QCOMPARE(rows(dialog).last(), shown);
        QCOMPARE(previewSize(dialog), size);
        button(dialog, QDialogButtonBox::Ok)->click();
        // The reloaded picture reaches the model only through OK, under the same name and in the
        // same place in the list.
        QCOMPARE(stored(model), QStringList{shown});
        QCOMPARE(identified(entry(model, 0)->imageText), QStringLiteral("PNG %1 %2").arg(size.width()).arg(size.height()));
    }

    // The table's menu removes one picture row, taken from the model on
    // OK; "---" has no menu and is never removed.
    void removeRow()
    {
        NewProject model;
        const QStringList added = addPictures(model, {"A", "B"});
        DialogSelectPicture dialog;
        dialog.setModel(&model);
        QVERIFY(shown(dialog));
        DialogAnswerer answerer;
        // The event is sent straight to the viewport with the middle of the row's first cell as
        // its position, so the menu is asked for that row whichever one is selected.
        auto menuAt = [&dialog](int row) {
            QWidget *viewport = table(dialog)->viewport();
            const QPoint at = table(dialog)->visualRect(cells(dialog)->index(row, 0)).center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
            QApplication::sendEvent(viewport, &event);
        };

        // The entry is queued once for both calls below. No menu opens over row 0, so it waits
        // there and is used up by the menu over row 1.
        answerer.queueMenuEntry(QStringLiteral("Löschen"));
        menuAt(0);
        QVERIFY(answerer.menus().isEmpty());
        // The slot is called by name to get around the absent menu: even then the selected "---"
        // must stay, and the row count remains 3.
        QVERIFY(QMetaObject::invokeMethod(&dialog, "slotRemoveEntry"));
        QCOMPARE(rows(dialog).size(), 3);

        dialog.selectRow(1);
        menuAt(1);
        // The row may go only after the menu has closed and the event loop has run, so the
        // comparison is retried instead of made once.
        QTRY_COMPARE(rows(dialog), QStringList({"---||", "B|30|20"}));
        QCOMPARE(answerer.menus(), QList<QStringList>{{"Löschen"}});
        // The removal has touched the table so far, and the model still has both keys. OK is the
        // step that takes "A" out of the list and out of the map.
        QCOMPARE(keys(model), added);
        button(dialog, QDialogButtonBox::Ok)->click();
        QCOMPARE(keys(model), added.mid(1));
        QCOMPARE(model.hmiModel()->pictureMap()->keys(), added.mid(1));
    }

    // The delete button: the unused pictures, all selected; what stays
    // selected goes at once on OK (after dataChanged), the table is loaded
    // again and an import not yet confirmed is dropped.
    void deleteButton_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }

    void deleteButton()
    {
        QFETCH(bool, accept);
        NewProject model;
        HmiModelBlock *screen = addTestScreen(model, QStringLiteral("Start"));
        const QStringList added = addPictures(model, {"Zuletzt", "Gebraucht", "Anfang"});
        // This reference from the screen makes "Gebraucht" a used picture, so it must not be
        // offered for deletion.
        setTestAux(screen, QStringLiteral("picture:"), added.at(1));
        DialogSelectPicture dialog;
        dialog.selectedKey = added.at(0);
        dialog.setModel(&model);
        DialogAnswerer answerer;
        import(dialog, answerer, file("base.png"));
        // The rows are "---", the three pictures of the project and the import that has not been
        // confirmed.
        QCOMPARE(rows(dialog).size(), 5);

        QStringList shown;
        QList<int> selected;
        bool okEnabled = false;
        bool listFocused = false;
        // The handler runs inside the click on the delete button and writes into the locals by
        // reference. It notes what the dialog shows before it changes the selection.
        answerer.queueDialog([&](QDialog *deleting) {
            auto *list = deleting->findChild<QListWidget *>(QStringLiteral("listWidget"));
            for (int i = 0; i < list->count(); ++i) {
                shown.append(list->item(i)->text());
                if (list->item(i)->isSelected())
                    selected.append(i);
            }
            okEnabled = button(*deleting, QDialogButtonBox::Ok)->isEnabled();
            listFocused = deleting->focusWidget() == list;
            // "Zuletzt" is kept.
            list->item(1)->setSelected(false);
            return accept ? QDialog::Accepted : QDialog::Rejected;
        });
        QList<int> countAtChange;
        QList<QString> changedBy;
        // Notes the number of pictures at the moment of the signal. The expected 3 means that
        // dataChanged comes before the removal, so receivers still find the old state.
        QMetaObject::Connection watch = connect(app(), &StandInApp::dataChanged, this,
                                                [&](QObject *sender) {
                                                    countAtChange.append(model.hmiModel()->pictureList().size());
                                                    changedBy.append(sender->objectName());
                                                });
        dialog.findChild<QPushButton *>(QStringLiteral("pushButtonDelete"))->click();
        // The connection's handler holds references to locals of this test, so it is cut as soon
        // as the click has returned.
        disconnect(watch);

        QCOMPARE(answerer.dialogs(), QStringList{"DialogDeletePicture"});
        // The list does not follow the model's order, in which "Zuletzt" comes first. The import
        // is absent because the model does not know it yet.
        QCOMPARE(shown, QStringList({"Anfang", "Zuletzt"}));
        QCOMPARE(selected, QList<int>({0, 1}));
        QVERIFY(okEnabled);
        QVERIFY(listFocused);
        if (accept) {
            QCOMPARE(changedBy, QStringList{"DialogDeletePicture"});
            QCOMPARE(countAtChange, QList<int>{3});
            // Of the two unused pictures "Anfang" alone was still selected, so the first two keys
            // stay. This is already so before the selection dialog itself is confirmed.
            QCOMPARE(keys(model), added.mid(0, 2));
            QCOMPARE(rows(dialog), QStringList({"---||", "Zuletzt|30|20", "Gebraucht|30|20"}));
        } else {
            QVERIFY(changedBy.isEmpty());
            QCOMPARE(keys(model), added);
            // Cancelling the delete dialog reloads the table too: the model is unchanged, but the
            // row "base" has gone.
            QCOMPARE(rows(dialog), QStringList({"---||", "Zuletzt|30|20", "Gebraucht|30|20", "Anfang|30|20"}));
        }
        // The preset row again.
        QCOMPARE(selectedRows(dialog), QList<int>{1});
    }

    // With every picture in use the list is empty and OK still accepts:
    // nothing goes, dataChanged is emitted. OK needs a selected row once
    // there are rows.
    void deleteDialog()
    {
        NewProject model;
        HmiModelBlock *screen = addTestScreen(model, QStringLiteral("Start"));
        const QStringList added = addPictures(model, {"Logo"});
        setTestAux(screen, QStringLiteral("picture:"), added.at(0));
        // Counts over the whole test: one signal from the accepted round and none added by the
        // rejected one.
        QSignalSpy changes(app(), &StandInApp::dataChanged);
        DialogAnswerer answerer;
        int rowsShown = -1;
        bool okEnabled = false;
        answerer.queueDialog([&](QDialog *deleting) {
            // The contents are read while the dialog runs, since execUnused is the call that fills
            // the list.
            rowsShown = deleting->findChild<QListWidget *>()->count();
            okEnabled = button(*deleting, QDialogButtonBox::Ok)->isEnabled();
            return QDialog::Accepted;
        });
        {
            DialogDeletePicture dialog;
            QCOMPARE(dialog.objectName(), QStringLiteral("DialogDeletePicture"));
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Bilder löschen"));
            QCOMPARE(dialog.size(), QSize(400, 300));
            QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
            QCOMPARE(dialog.findChild<QLabel *>()->text(), QStringLiteral("Nicht verwendete Bilder:"));
            QCOMPARE(dialog.findChild<QListWidget *>()->selectionMode(), QAbstractItemView::ExtendedSelection);
            dialog.setModel(&model);
            QCOMPARE(dialog.execUnused(), int(QDialog::Accepted));
        }
        QCOMPARE(rowsShown, 0);
        QVERIFY(okEnabled);
        // One signal although no picture went: receivers cannot take dataChanged from this dialog
        // as proof that the list became shorter.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(keys(model), added);

        // An empty value takes the reference back, so the picture becomes unused and the second
        // dialog has a row to show.
        setTestAux(screen, QStringLiteral("picture:"), QVariant());
        answerer.queueDialog([&](QDialog *deleting) {
            deleting->findChild<QListWidget *>()->clearSelection();
            okEnabled = button(*deleting, QDialogButtonBox::Ok)->isEnabled();
            return QDialog::Rejected;
        });
        DialogDeletePicture dialog;
        dialog.setModel(&model);
        QCOMPARE(dialog.execUnused(), int(QDialog::Rejected));
        // The list now has a row and none is selected, so OK is off. In the first round it was on
        // with no rows at all.
        QVERIFY(!okEnabled);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(keys(model), added);
    }

    // Light squares of 8 x 8 every 16 pixels, shifted by 8 from band to
    // band, on dark grey; the pixmap over them at (0, 0). Read by PIL.
    void checkerboard()
    {
        PictureLabel label;
        QVERIFY(label.testAttribute(Qt::WA_TranslucentBackground));
        // At 20 pixels the label reaches into the third band, which starts at 16, so the pattern
        // can be seen to shift and shift back.
        label.resize(20, 20);
        QPixmap red(3, 2);
        red.fill(Qt::red);
        label.setPixmap(red);
        // The points sit on both sides of the edges. (0, 2) lies just below the 3 x 2 pixmap and
        // is light again, and (1, 1) is inside it. (8, 0) is dark while (8, 8), one band further
        // down, is light because of the shift; at (8, 16) the first pattern returns and it is
        // dark.
        const QList<QPoint> points{{4, 4}, {0, 2}, {8, 0}, {0, 8}, {8, 8}, {15, 15}, {16, 0}, {19, 7}, {8, 16}, {1, 1}};
        const QColor light(153, 153, 153);
        const QColor dark(102, 102, 102);
        const QList<QColor> expected{light, light, dark, dark, light, light, light, light, dark, Qt::red};
        QCOMPARE(HmiLookTest::probe(HmiLookTest::picture(&label), points), expected);
    }

    void preview()
    {
        PicturePreview area;
        area.resize(300, 200);
        auto *label = area.findChild<PictureLabel *>();
        QVERIFY(label);
        QCOMPARE(label->backgroundRole(), QPalette::Base);
        // With both policies ignored the label does not press its pixmap's size on a layout, so
        // its size is the one the preview gives it.
        QCOMPARE(label->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
        QCOMPARE(label->sizePolicy().verticalPolicy(), QSizePolicy::Ignored);
        QVERIFY(label->hasScaledContents());
        QCOMPARE(area.alignment(), Qt::AlignCenter);
        QCOMPARE(area.backgroundRole(), QPalette::Dark);
        QPixmap picture(120, 40);
        picture.fill(Qt::blue);
        area.setPixmap(picture);
        QCOMPARE(area.widget(), label);
        QCOMPARE(label->size(), QSize(120, 40));
        QPixmap large(500, 400);
        large.fill(Qt::blue);
        area.setPixmap(large);
        // The picture is larger than the 300 x 200 area, and the label still takes its full size
        // instead of being shrunk to fit.
        QCOMPARE(label->size(), QSize(500, 400));
        area.show();
        // A child counts as visible only while its parent is shown, so the area is shown before
        // the hiding by an empty pixmap can be tested.
        QVERIFY(label->isVisible());
        area.setPixmap(QPixmap());
        QVERIFY(!label->isVisible());
    }

    // The library's catalogue turns the four dialogs and the import's
    // texts English.
    void english()
    {
        // Loading the library makes its built-in resources available, among them the catalogue
        // opened below.
        QLibrary library(QStringLiteral(ZEB_BIN_DIR "/libHmiPane.so"));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/HmiPane/data/res/HmiPane_en.qm")));
        QCoreApplication::installTranslator(&translator);
        // Dialogs and message texts are needed in English to the end of this test, so the
        // translator stays until the scope is left. The guard also runs when a failed comparison
        // returns early, and before the translator itself is destroyed.
        auto removeTranslator = qScopeGuard([&translator]() { QCoreApplication::removeTranslator(&translator); });
        QCOMPARE(DialogSelectSource().windowTitle(), QStringLiteral("HMI variable"));
        QCOMPARE(DialogSelectScreen().windowTitle(), QStringLiteral("Screen"));
        DialogDeletePicture deleting;
        QCOMPARE(deleting.windowTitle(), QStringLiteral("Delete pictures"));
        QCOMPARE(deleting.findChild<QLabel *>()->text(), QStringLiteral("Unused pictures:"));

        NewProject model;
        DialogSelectPicture dialog;
        dialog.setModel(&model);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Picture selection"));
        QStringList headers;
        for (int column = 0; column < 3; ++column)
            headers.append(cells(dialog)->headerData(column, Qt::Horizontal).toString());
        QCOMPARE(headers, QStringList({"Name", "Width", "Height"}));
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("pushButtonImport"))->text(), QStringLiteral("Import"));
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("pushButtonDelete"))->text(), QStringLiteral("Delete"));
        FileDialogSeen seen;
        // Cancelling is enough here, as the title and the filters are noted before the answer is
        // given.
        answerFileDialog(QString(), &seen);
        dialog.findChild<QPushButton *>(QStringLiteral("pushButtonImport"))->click();
        QCOMPARE(seen.title, QStringLiteral("Picture selection"));
        QCOMPARE(seen.filters, QStringList({"Picture files (*.bmp *.gif *.jpg *.jpeg *.png *.tga *.tif)",
                                            "All files (*)"}));
        DialogAnswerer answerer;
        import(dialog, answerer, file("text.png"));
        // The warning is created at the time of the import, so it shows that texts made after the
        // dialog was built are translated as well.
        QCOMPARE(answerer.boxes(), QStringList{"Error|The picture could not be loaded."});
    }

    // GraphicsPane exports a DialogSelectSource of its own; nothing of the
    // link dialogs leaves HmiPane.
    void nothingExported()
    {
        const QStringList names{"DialogSelectSource", "DialogSelectScreen", "DialogSelectPicture",
                                "DialogDeletePicture", "PicturePreview", "PictureLabel", "PictureRecord"};
        // Mangled symbols contain the class name as a part, so methods and type information of a
        // class are caught too. A symbol that names two of the classes is listed twice, which does
        // no harm to a test for emptiness.
        auto matching = [&names](const QStringList &exports) {
            QStringList found;
            for (const QString &name : exports) {
                for (const QString &wanted : names) {
                    if (name.contains(wanted))
                        found.append(name);
                }
            }
            return found;
        };
        QCOMPARE(matching(ZebTest::definedExports(QStringLiteral(ZEB_BIN_DIR "/libHmiPane.so"))), QStringList());
        const QStringList graphics = ZebTest::definedExports(QStringLiteral(ZEB_BIN_DIR "/libGraphicsPane.so"));
        // Finding the name in the other library shows that the search works, which gives the empty
        // list above its meaning.
        QVERIFY(!matching(graphics).filter(QStringLiteral("DialogSelectSource")).isEmpty());
    }
};

ZEB_TEST_CLASS(TestDialogSelectPicture)
#include "tst_dialogselectpicture.moc"
