#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class GraphModelBlock;
class Ui_DialogPrinter;

// The print dialog: what to print (project information, diagram pages,
// parameter tables; all or a selection), the orientation and the six header
// and footer texts. The choices are kept in the user's settings.
class DialogPrinter : public QDialog
{
    Q_OBJECT

public:
    explicit DialogPrinter(QWidget *parent = nullptr);
    ~DialogPrinter() override;

    // Builds the print lists of the program below rootBlock and restores the
    // stored choices; called before exec().
    void init(GraphModelBlock *rootBlock);

    int orientation() const;
    QString headerTextLeft() const;
    QString headerTextCenter() const;
    QString headerTextRight() const;
    QString footerTextLeft() const;
    QString footerTextCenter() const;
    QString footerTextRight() const;
    bool hasProjectInfo() const;
    bool hasGraphic() const;
    bool hasParameter() const;
    QList<GraphModelBlock *> graphBlockList() const;
    QList<GraphModelBlock *> parameterBlockList() const;

    // The whole program as print lists: a structure block opens a level, a
    // null entry closes it.
    QList<GraphModelBlock *> graphicsListAll() const;
    QList<GraphModelBlock *> parameterListAll() const;
    QList<GraphModelBlock *> graphicsListSelection() const;
    QList<GraphModelBlock *> parameterListSelection() const;
    // Structure blocks resp. other blocks of a print list, up to the entry
    // that closes its first top-level block.
    static int structCount(const QList<GraphModelBlock *> &list);
    static int blockCount(const QList<GraphModelBlock *> &list);

public slots:
    int exec() override;
    void accept() override;

private slots:
    void on_toolButtonSelectGraphics_clicked();
    void on_toolButtonSelectParameter_clicked();

private:
    class Private;
    void updateSelectGraphics();
    void updateSelectParameter();
    void setResultLists();

    Ui_DialogPrinter *ui;
    Private *d;
};
