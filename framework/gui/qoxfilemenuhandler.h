#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;

// The file menu of a document window: New, Open, Save, Save As, the recent
// files, the dialogs and the modified marker in the title. The document work
// is asked for through the int& signals; a receiver sets the result to 0 for
// success. They are connected directly, so the result is there when the
// emission returns.
class QoxFileMenuHandler : public QObject
{
    Q_OBJECT

public:
    explicit QoxFileMenuHandler(QObject *parent = nullptr);

    bool isModified() const { return m_modified; }
    QString fileName() const { return m_fileName; }
    QString defaultFileName() const { return m_defaultFileName; }
    void setDefaultFileName(const QString &name) { m_defaultFileName = name; }
    QString fileFilter() const { return m_fileFilter; }
    void setFileFilter(const QString &filter) { m_fileFilter = filter; }
    bool nextSaveAs() const { return m_saveAsNext; }

    static QString strippedName(const QString &path);

    void setModified(bool modified);
    void setFileName(const QString &name);
    void clearFileName();
    void clearCurrentFile();
    void setCurrentFile(const QString &name);

    void setFileMenu(QMenu *menu);
    void updateRecentFileActions();

    bool canClose();
    bool openFile(const QString &name);
    // A receiver that refuses an open hands its reason here; the failure box
    // shows it under the handler's own text, so the user sees one box.
    void setFailureReason(const QString &reason) { m_failureReason = reason; }
    bool save();
    bool saveAs();
    // What Save As proposes: a name with the filter's first extension in a
    // folder that exists (the document's, the last one used, the documents
    // folder, or the nearest of their parents that exists).
    QString proposedSavePath() const;
    // The extension of the filter's first pattern, without the dot; empty
    // for "*.*" or a filter without one.
    QString defaultSuffix() const;

    static const int maxRecentFiles = 8;

public slots:
    void slotActionOpen_triggered();
    void slotActionOpenRecent_triggered(int index);

signals:
    void fileNew(int &result);
    void fileOpen(const QString &fileName, int &result);
    void fileSave(const QString &fileName, int &result);
    void updateRecentFileNames(const QStringList &files);

private slots:
    void slotActionNew_triggered();
    void slotActionSave_triggered();
    void slotActionSaveAs_triggered();
    void slotActionOpenRecent_triggered();

private:
    bool openWithName(const QString &name, int result);
    void updateTitle();
    void connectRequest(const char *signal, const char *slot);

    QMap<QString, QString> m_texts;
    bool m_modified = false;
    QString m_fileName;
    QString m_failureReason;
    QString m_fileFilter;
    QString m_title;
    QString m_defaultFileName;
    QAction *m_recentFileActions[maxRecentFiles] = {};
    QWidget *m_window = nullptr;
    QMenu *m_recentMenu = nullptr;
    bool m_saveAsNext = false;
};
