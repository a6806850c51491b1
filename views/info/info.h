#pragma once

#include "infopaneglobal.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class ProjectModel;

namespace Ui {
class Info;
}

// The project information page: name, version and description, edited
// straight into the project's information, and its creation and
// modification times.
class INFOPANE_EXPORT Info : public QWidget
{
    Q_OBJECT

public:
    explicit Info(QWidget *parent = nullptr);
    ~Info() override;

    static const int NameLimit = 64;
    static const int VersionLimit = 32;

signals:
    void dataChanged(QObject *sender);
    // The name as typed, after every edit of it.
    void nameEdited(QString text);

public slots:
    // Keeps the model; the fields show it from the next update on.
    void slotSetModel(ProjectModel *model);
    void slotUpdateView(QObject *sender);
    void slotUpdateTime();

private slots:
    void slotNameEdited(QString text);
    void slotVersionEdited(QString text);
    void slotDescriptionEdited();
    void on_lineEditName_textEdited(const QString &text);
    void on_lineEditVersion_textEdited(const QString &text);

private:
    Ui::Info *ui;
    QPointer<ProjectModel> model;
};
