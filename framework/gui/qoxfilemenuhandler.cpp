/*
 * Runs a document window's file menu and keeps the state behind it: the current name, the modified
 * flag and the recent list in the settings. setFileMenu() finds the actions by object name and
 * connects them, along with the requests to the window and the application. New and the open paths
 * first ask canClose(), which may itself save. Opening and saving then emit a request whose result
 * starts as noAnswer; only a 0 written by a receiver lets setCurrentFile() and setModified(false)
 * record the file. A failed open ends in an empty, unnamed document.
 */
#include "qoxfilemenuhandler.h"

#include "qoxsettings.h"
#include "qoxwidget.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const QString recentFileListKey = QStringLiteral("recentFileList");
const QString pathKey = QStringLiteral("Pathes/pathFileMenu");

// What a request carries into its receivers: a receiver that does not answer
// must not look like a success.
const int noAnswer = -1;

// Read from the settings on each call, so the menu entries and an index from the application refer
// to the list as last stored.
QStringList recentFiles()
{
    QStringList files = QoxSettings().value(recentFileListKey).toStringList();
    for (QString &file : files)
        file = QDir::toNativeSeparators(file);
    return files;
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Keeps the folder, not the file. Open starts there, and Save As does too while the document has
// no name.
void rememberFolder(const QString &chosen)
{
    QoxSettings().setValue(pathKey, QFileInfo(chosen).absolutePath());
}

} // namespace

QoxFileMenuHandler::QoxFileMenuHandler(QObject *parent)
    : QObject(parent)
{
    m_texts[QStringLiteral("allFiles")] = tr("Alle Dateien (*.*)");
    m_texts[QStringLiteral("open")] = tr("Öffnen");
    m_texts[QStringLiteral("openError")] = tr("Fehler beim öffnen der Datei");
    m_texts[QStringLiteral("unknown")] = tr("Unbekannt");
    m_texts[QStringLiteral("fileChanged1")] = tr("Das Dokument \"%1\" wurde geändert.");
    m_texts[QStringLiteral("fileChanged2")] = tr("Sollen die Änderungen gespeichert werden?");
    m_fileFilter = m_texts.value(QStringLiteral("allFiles"));
    // Null when the parent is not a widget; setFileMenu() then looks for the window through the
    // menu.
    m_window = qobject_cast<QWidget *>(parent);
}

QString QoxFileMenuHandler::strippedName(const QString &path)
{
    return QFileInfo(path).fileName();
}

void QoxFileMenuHandler::setModified(bool modified)
{
    m_modified = modified;
    updateTitle();
}

void QoxFileMenuHandler::setFileName(const QString &name)
{
    m_fileName = name;
    // A name set this way is only a proposal: the next save() goes through the Save As dialog, and
    // the name does not enter the recent list.
    m_saveAsNext = true;
    updateTitle();
}

void QoxFileMenuHandler::clearFileName()
{
    m_fileName.clear();
    updateTitle();
}

void QoxFileMenuHandler::clearCurrentFile()
{
    int result = noAnswer;
    // The answer is not looked at: name and modified flag are reset whatever the receivers do.
    emit fileNew(result);
    // Cleared before setModified(), which rebuilds the title and would otherwise still show the
    // old name.
    m_fileName.clear();
    setModified(false);
}

void QoxFileMenuHandler::setCurrentFile(const QString &name)
{
    // Does not touch the title itself; the callers here follow with setModified(false), which
    // redraws it with the new name.
    m_fileName = QDir::toNativeSeparators(name);
    QStringList files = QoxSettings().value(recentFileListKey).toStringList();
    for (int i = 0; i < files.size(); ++i) {
        // Compared in native form and without case, so on Windows "C:/Work/a.txt" and
        // "c:\work\A.txt" count as one entry. The old entry goes and the file moves to the top
        // instead of being listed twice.
        if (QDir::toNativeSeparators(files.at(i)).compare(m_fileName, Qt::CaseInsensitive) == 0) {
            files.removeAt(i);
            break;
        }
    }
    files.prepend(m_fileName);
    // With eight entries stored, a new ninth pushes out the last, which is the one used longest
    // ago.
    while (files.size() > maxRecentFiles)
        files.removeLast();
    QoxSettings().setValue(recentFileListKey, files);
    updateRecentFileActions();
}

void QoxFileMenuHandler::updateTitle()
{
    if (!m_window)
        return;
    // Built anew from the stored base each time, so the parts never pile up: base "Editor", file
    // "/tmp/plan.txt" and a modified document give "Editor - plan.txt *".
    QString title = m_title;
    if (!m_fileName.isEmpty())
        title += QLatin1String(" - ") + strippedName(m_fileName);
    if (m_modified)
        title += QLatin1String(" *");
    m_window->setWindowTitle(title);
}

// The int& requests must stay direct: a queued call would lose the result.
void QoxFileMenuHandler::connectRequest(const char *signal, const char *slot)
{
    // With both a window and an application connected, one emission reaches both and they share
    // one result, so the last receiver to write it decides.
    if (m_window)
        connect(this, signal, m_window, slot, Qt::DirectConnection);
    if (QCoreApplication::instance())
        connect(this, signal, QCoreApplication::instance(), slot, Qt::DirectConnection);
}

void QoxFileMenuHandler::setFileMenu(QMenu *menu)
{
    if (!menu)
        return;
    // A window taken from the parent in the constructor has priority over the one found through
    // the menu.
    if (!m_window)
        m_window = QoxWidget::parentMainFrame(menu);
    // The title at this moment becomes the base for updateTitle(), so the window needs its plain
    // title before this call.
    m_title = m_window ? m_window->windowTitle() : QString();

    QObject *app = QCoreApplication::instance();
    bool saveConnected = false;
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        // An entry that opens a submenu is recognised by the menu's object name, a plain action by
        // its own.
        const QString name = action->menu() ? action->menu()->objectName() : action->objectName();
        if (name == QLatin1String("menuOpenRecent")) {
            m_recentMenu = action->menu();
            // All eight actions are created once, here; later updates only relabel, show or hide
            // them.
            for (QAction *&recent : m_recentFileActions) {
                recent = new QAction(m_recentMenu);
                recent->setVisible(true);
                m_recentMenu->addAction(recent);
                connect(recent, SIGNAL(triggered()), this, SLOT(slotActionOpenRecent_triggered()));
            }
            updateRecentFileActions();
        } else if (name == QLatin1String("actionNew")) {
            connect(action, SIGNAL(triggered()), this, SLOT(slotActionNew_triggered()));
            connectRequest(SIGNAL(fileNew(int &)), SLOT(slotFileNew(int &)));
        } else if (name == QLatin1String("actionOpen")) {
            connect(action, SIGNAL(triggered()), this, SLOT(slotActionOpen_triggered()));
            if (app) {
                // The application can trigger the same open paths as the menu, and gets the recent
                // names back to show them itself.
                connect(app, SIGNAL(actionOpen_triggered()), this, SLOT(slotActionOpen_triggered()));
                connect(app, SIGNAL(actionOpenRecent_triggered(int)), this,
                        SLOT(slotActionOpenRecent_triggered(int)));
                connect(this, SIGNAL(updateRecentFileNames(const QStringList &)), app,
                        SLOT(slotUpdateRecentFileNames(const QStringList &)));
            }
            connectRequest(SIGNAL(fileOpen(const QString &, int &)),
                           SLOT(slotFileOpen(const QString &, int &)));
        } else if (name == QLatin1String("actionSave") || name == QLatin1String("actionSaveAs")) {
            if (name == QLatin1String("actionSave"))
                connect(action, SIGNAL(triggered()), this, SLOT(slotActionSave_triggered()));
            else
                connect(action, SIGNAL(triggered()), this, SLOT(slotActionSaveAs_triggered()));
            // Save and Save As share the one fileSave request. Connecting it for each action would
            // make every receiver save twice per emission.
            if (!saveConnected)
                connectRequest(SIGNAL(fileSave(const QString &, int &)),
                               SLOT(slotFileSave(const QString &, int &)));
            saveConnected = true;
        }
    }
}

void QoxFileMenuHandler::updateRecentFileActions()
{
    // The actions exist only once the recent menu was found; before that the stored list still
    // changes, but nothing is shown or emitted.
    if (!m_recentMenu)
        return;
    const QStringList files = recentFiles();
    const int n = qMin(files.size(), int(maxRecentFiles));
    for (int i = 0; i < maxRecentFiles; ++i) {
        QAction *action = m_recentFileActions[i];
        if (i < n) {
            // The number becomes the keyboard mnemonic: the first entry for "/tmp/plan.txt" reads
            // "&1 plan.txt". The full path travels in the action's data, since the text no longer
            // has it.
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(strippedName(files.at(i))));
            action->setData(files.at(i));
            action->setVisible(true);
        } else {
            action->setVisible(false);
        }
    }
    m_recentMenu->setEnabled(n > 0);
    emit updateRecentFileNames(files);
}

// True means the caller may drop the document: it was unmodified, the user discarded the changes,
// or the save succeeded. Cancel, closing the box, a cancelled Save As dialog or a failed save all
// give false, and the callers then stop.
bool QoxFileMenuHandler::canClose()
{
    if (!m_modified)
        return true;
    QString shown = m_fileName.isEmpty() ? m_texts.value(QStringLiteral("unknown")) : m_fileName;
    if (m_saveAsNext)
        shown = strippedName(shown);

    QMessageBox box;
    box.setIcon(QMessageBox::Question);
    box.setText(m_texts.value(QStringLiteral("fileChanged1")).arg(shown));
    box.setInformativeText(m_texts.value(QStringLiteral("fileChanged2")));
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

bool QoxFileMenuHandler::openWithName(const QString &name, int result)
{
    // Cleared before the emission so that a reason left from earlier cannot appear; a receiver
    // sets a new one while the signal runs.
    m_failureReason.clear();
    emit fileOpen(name, result);
    // With no receiver, or one that leaves the result alone, it stays at noAnswer and counts as a
    // failure.
    if (result == 0) {
        setCurrentFile(name);
        setModified(false);
        return true;
    }
    QString text = m_texts.value(QStringLiteral("openError"));
    if (!m_failureReason.isEmpty())
        text += QLatin1Char('\n') + m_failureReason;
    m_failureReason.clear();
    QMessageBox::warning(m_window, m_texts.value(QStringLiteral("open")), text, QMessageBox::Ok);
    // The receivers may have dropped the old document during the attempt, so the handler asks for
    // a new one rather than keep the former name.
    clearCurrentFile();
    return false;
}

bool QoxFileMenuHandler::openFile(const QString &name)
{
    if (!canClose())
        return false;
    if (name.isEmpty())
        return false;
    return openWithName(name, noAnswer);
}

void QoxFileMenuHandler::slotActionNew_triggered()
{
    if (!canClose())
        return;
    clearCurrentFile();
}

void QoxFileMenuHandler::slotActionOpen_triggered()
{
    if (!canClose())
        return;
    QString defaultFolder = documentsFolder();
    // Organization and application name each add a level when set, for example Documents/Org/App.
    // This default counts only until a folder has been remembered.
    if (!QCoreApplication::organizationName().isEmpty())
        defaultFolder += QLatin1Char('/') + QCoreApplication::organizationName();
    if (!QCoreApplication::applicationName().isEmpty())
        defaultFolder += QLatin1Char('/') + QCoreApplication::applicationName();
    const QString startFolder =
        QDir::fromNativeSeparators(QoxSettings().value(pathKey, defaultFolder).toString());
    // Created up front, so that the dialog can start in it even on first use.
    if (!QDir(startFolder).exists())
        QDir().mkpath(startFolder);

    const QString chosen =
        QFileDialog::getOpenFileName(m_window, QString(), startFolder, m_fileFilter);
    if (chosen.isEmpty())
        return;
    // Stored before the attempt, so the next dialog starts here even if this file fails to open.
    rememberFolder(chosen);
    openWithName(chosen, noAnswer);
}

void QoxFileMenuHandler::slotActionOpenRecent_triggered()
{
    // sender() is the clicked action only when called through its signal; a direct call finds none
    // and does nothing.
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    if (!canClose())
        return;
    openWithName(action->data().toString(), noAnswer);
}

void QoxFileMenuHandler::slotActionOpenRecent_triggered(int index)
{
    const QStringList files = recentFiles();
    // The index counts from 0 in the stored list, while the menu numbers its entries from 1. An
    // index outside the list is ignored before the user is asked about unsaved changes.
    if (index < 0 || index >= files.size())
        return;
    if (!canClose())
        return;
    openWithName(files.at(index), noAnswer);
}

void QoxFileMenuHandler::slotActionSave_triggered()
{
    save();
}

void QoxFileMenuHandler::slotActionSaveAs_triggered()
{
    saveAs();
}

bool QoxFileMenuHandler::save()
{
    // Without a confirmed file name the user has to choose one, and saveAs() does the whole job
    // including the bookkeeping.
    if (m_fileName.isEmpty() || m_saveAsNext)
        return saveAs();
    int result = noAnswer;
    emit fileSave(m_fileName, result);
    // On failure the name and the modified flag stay, so canClose() will ask again.
    if (result != 0)
        return false;
    setCurrentFile(m_fileName);
    setModified(false);
    m_saveAsNext = false;
    return true;
}

QString QoxFileMenuHandler::defaultSuffix() const
{
    // "Projektdateien (*.qtf);;..." gives "qtf"; "*.*" or no pattern none.
    const QRegularExpressionMatch pattern =
        QRegularExpression(QStringLiteral("\\*\\.([A-Za-z0-9_]+)")).match(m_fileFilter);
    return pattern.hasMatch() ? pattern.captured(1) : QString();
}

QString QoxFileMenuHandler::proposedSavePath() const
{
    const QString suffix = defaultSuffix().isEmpty() ? QString() : QLatin1Char('.') + defaultSuffix();
    QString folder;
    QString name;
    if (!m_fileName.isEmpty()) {
        const QFileInfo current(QDir::fromNativeSeparators(m_fileName));
        folder = current.absolutePath();
        name = current.fileName();
    } else {
        folder = QoxSettings().value(pathKey).toString();
        // No remembered folder, or one that no longer exists, falls back to the documents folder.
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = documentsFolder();
        name = m_defaultFileName.isEmpty() ? tr("Unbenannt") : QFileInfo(m_defaultFileName).fileName();
    }
    // A fresh account may lack the documents folder, a remembered folder may
    // be gone: the dialog would take the folder's name for the file's.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        folder = QDir::homePath();
    // Climbs to the nearest existing parent: if only /home/u exists, /home/u/Docs/old becomes
    // /home/u/Docs and then /home/u. The check for an unchanged parent ends the loop where no
    // further step up is possible.
    while (!QFileInfo(folder).isDir() && !QDir(folder).isRoot()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    // The suffix includes its dot here: "cardA" becomes "cardA.qtf", while "cardA.QTF" stays as it
    // is.
    if (!suffix.isEmpty() && !name.endsWith(suffix, Qt::CaseInsensitive))
        name += suffix;
    return QDir(folder).filePath(name);
}

bool QoxFileMenuHandler::saveAs()
{
    // A name typed without an extension gets the filter's, before the
    // dialog asks whether an existing file may be replaced: a project saved
    // as "cardA" would be missing from the Open dialog's list.
    QFileDialog dialog(m_window, QString(), proposedSavePath(), m_fileFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString chosen = dialog.selectedFiles().value(0);
    if (chosen.isEmpty())
        return false;
    int result = noAnswer;
    emit fileSave(chosen, result);
    // A refused save leaves the former name, the remembered folder and the Save As flag untouched;
    // they change only below.
    if (result != 0)
        return false;
    m_saveAsNext = false;
    rememberFolder(chosen);
    setCurrentFile(chosen);
    setModified(false);
    return true;
}
