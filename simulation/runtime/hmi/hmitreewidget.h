#pragma once
#include "hmibasewidget.h"
#include <QList>
#include <QStringList>
#include <QVariant>

namespace HmiLib2 {

class HmiMainWindow2;

// The device menu: walks the menu table of the HMI file page by page, shows
// block parameters with their live values, edits them on the pads, switches
// the display language and opens user and device screens.
class HmiTreeWidget : public HmiBaseWidget
{
    Q_OBJECT
public:
    // Menu table entry types.
    enum EntryType {
        Parameter = 1,
        Signal = 2,
        Input = 3,
        Output = 4,
        Count = 5,
        Command = 6,
        Block = 7,
        Node = 8,
        Screen = 9,
        EndNode = 10
    };

    explicit HmiTreeWidget(QWidget *parent);
    ~HmiTreeWidget() override;

    bool showRoot(int root);
    void setBackAllowed(bool allowed);
    void openParameterPage(int instance);

    // The display window's base screen when the HMI file has no user
    // screens: root 4, no back at the root.
    static QWidget *createBaseScreen(HmiMainWindow2 *window, int screen);

    // For the display's tests: the page and block on show, the depth of
    // the back stack.
    int currentPageIndex() const;
    int currentBlockInstance() const;
    int stackDepth() const;
    QStringList rowTexts() const;
    QList<int> rowEnabled() const;

signals:
    void callUserScreen(QVariant item);

public slots:
    void slotItemClicked(QVariant item);
    void slotEditDone(QVariant item, QVariant value);
    void slotLanguageDone(QVariant item, QVariant value);
    void slotLanguageDone(int value);
    void slotBackButtonClicked();
    void cycle();

private:
    bool rootIndex(int root, int &page, int &title) const;
    void showMenu(int page, int title);
    bool showBlockPage(int instance);
    bool findParameterPage(int instance);
    void editValue(const QVariant &item);
    void clearRows();
    void addRow(const QString &text, const QVariant &item, int enabled);
    void addParameterRow(const QString &name, const QVariantList &item, int row);
    class Private;
    Private *d;
};

} // namespace HmiLib2
