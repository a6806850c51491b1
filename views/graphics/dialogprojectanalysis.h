#pragma once

#include <QDialog>

class GraphModelBlock;
class ProjectModel;
class QLabel;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

// Counts the project's blocks by type and warns about blocks that are not
// connected as they must be. Reports the chosen warned block.
class DialogProjectAnalysis : public QDialog
{
    Q_OBJECT

public:
    explicit DialogProjectAnalysis(QWidget *parent = nullptr);

    void init(ProjectModel *model);

public slots:
    void slotBlockChanged();
    void slotCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void reject() override;

signals:
    void selectBlock(GraphModelBlock *block);
    void selectBlock(const QString &reference);

private slots:
    void on_pushButtonReload_clicked() { slotBlockChanged(); }

private:
    void addGroup(const QString &text, const QList<GraphModelBlock *> &blocks);

    ProjectModel *model = nullptr;
    QTextEdit *textEdit = nullptr;
    QLabel *label = nullptr;
    QTreeWidget *treeWidget = nullptr;
};
