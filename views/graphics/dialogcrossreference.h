#pragma once

#include <QDialog>
#include <QString>

class GraphModelBlock;
class HmiModel;
class ProjectModel;
class QTreeWidget;
class QTreeWidgetItem;

// The project's variables with every place that reads them: diagram blocks
// and HMI elements. Reports the chosen block or HMI reference.
class DialogCrossReference : public QDialog
{
    Q_OBJECT

public:
    explicit DialogCrossReference(QWidget *parent = nullptr);

    void init(ProjectModel *model, const QString &ident);
    // Where the HMI references come from instead of the project's HMI
    // model (tests). Not owned.
    void setHmiModel(HmiModel *hmi);

public slots:
    void slotBlockChanged();
    void slotCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void reject() override;

signals:
    void selectBlock(GraphModelBlock *block);
    void selectBlock(const QString &reference);

private slots:
    void on_pushButton_clicked() { slotBlockChanged(); }

private:
    ProjectModel *model = nullptr;
    QString ident;
    HmiModel *hmiModel = nullptr;
    bool hmiModelSet = false;
    QTreeWidget *treeWidget = nullptr;
};
