/*
 * Lets the user choose what is printed and how, and hands the choices out through accessors.
 * init() flattens the block tree into two print lists, one of pages and one of parameter blocks,
 * then lays the stored settings over the defaults and matches stored uuids to blocks. exec() loads
 * the widgets from the Private fields; accept() reads them back, works out the result lists and
 * saves. The two picker slots change a selection without saving it, so a cancel leaves the
 * settings untouched. init() has to run before exec(), and again after the block tree changes,
 * because the lists hold plain pointers into it.
 */
#include "dialogprinter.h"

#include "dialogprinterselect.h"
#include "graphmodelblock.h"
#include "projectmodel.h"
#include "qoxsettings.h"
#include "ui_dialogprinter.h"

#include <QSet>

namespace {

// Blocks of this type open a level in a print list. The same constant stands in
// dialogprinterselect.cpp and has to stay equal, since both files walk the same lists.
const int kStructureType = 10000;

} // namespace

// The block pointers are borrowed from the tree given to init() and are not deleted here.
class DialogPrinter::Private
{
public:
    void addStructChildren(GraphModelBlock *parent, int depth = 0);
    void addBlockChildren(GraphModelBlock *parent, int depth = 0);
    void save() const;
    void restore();
    void setDefaults();

    // 0 is portrait, 1 is landscape.
    int orientation = 0;
    bool hasProjectInfo = false;
    // 0 prints none, 1 the selection, 2 all. The numbers equal Qt::CheckState, so exec() and
    // accept() cast between choice and check box directly.
    int hasGraphics = 0;
    int hasParameter = 0;
    QString headerTextLeft;
    QString headerTextCenter;
    QString headerTextRight;
    QString footerTextLeft;
    QString footerTextCenter;
    QString footerTextRight;
    // The result for the printer, set by setResultLists() to a copy of the full list, a copy of
    // the selection, or an empty list.
    QList<GraphModelBlock *> graphicsList;
    QList<GraphModelBlock *> graphicsListAll;
    // Chosen pages only, without closing nulls; the parameter selection below keeps its structure
    // entries and nulls.
    QList<GraphModelBlock *> graphicsListSelection;
    QList<GraphModelBlock *> parameterList;
    QList<GraphModelBlock *> parameterListAll;
    QList<GraphModelBlock *> parameterListSelection;
    // The uuid texts are what the settings keep, as pointers mean nothing in the next run. They
    // may name blocks that this program does not have.
    QStringList graphicsListSelectionIdents;
    QStringList parameterListSelectionIdents;
};

// Pages nest as deep as the project file allows; the reader limits that, so
// the depth guard only keeps a damaged tree in memory from running away.
static const int kMaxDepth = 1000;

// Writes a page, its nested pages and a closing null, depth first. A root R with one page P gives
// R, P, null, null.
void DialogPrinter::Private::addStructChildren(GraphModelBlock *parent, int depth)
{
    // Returning before the first append keeps the list balanced: a skipped block leaves neither an
    // opening entry nor a null.
    if (!parent || depth > kMaxDepth)
        return;
    graphicsListAll.append(parent);
    for (GraphModelBlock *child : qAsConst(parent->children))
        if (child && child->type == kStructureType)
            addStructChildren(child, depth + 1);
    graphicsListAll.append(nullptr);
}

// Works like addStructChildren(), but also lists the blocks with parameters. A root R with blocks
// A and B and a page P holding C gives R, A, B, P, C, null, null.
void DialogPrinter::Private::addBlockChildren(GraphModelBlock *parent, int depth)
{
    if (!parent || depth > kMaxDepth)
        return;
    parameterListAll.append(parent);
    // The page's own blocks go in before any nested page, so they follow their page's entry
    // directly in the list.
    for (GraphModelBlock *child : qAsConst(parent->children))
        if (ProjectModel::hasListedParameters(child))
            parameterListAll.append(child);
    for (GraphModelBlock *child : qAsConst(parent->children))
        if (child && child->type == kStructureType)
            addBlockChildren(child, depth + 1);
    parameterListAll.append(nullptr);
}

// These values also serve as fallbacks for restore(), so they must be set before it runs.
void DialogPrinter::Private::setDefaults()
{
    orientation = 1;
    hasProjectInfo = true;
    hasGraphics = 2;
    hasParameter = 0;
    // The %{...} placeholders are stored and handed out as they are; nothing in this class
    // replaces them.
    headerTextLeft = QStringLiteral("%{PROJECTNAME}");
    headerTextCenter.clear();
    headerTextRight = DialogPrinter::tr("Version") + QLatin1String(" %{PROJECTVERSION}");
    footerTextLeft = QStringLiteral("%{BLOCKPATH}");
    footerTextCenter.clear();
    footerTextRight = DialogPrinter::tr("Seite") + QLatin1String(" %{PAGENUMBER}");
}

void DialogPrinter::Private::save() const
{
    QoxSettings settings;
    settings.beginGroup(QStringLiteral("PrinterSettings"));
    settings.setValue(QStringLiteral("Orientation"), orientation);
    settings.setValue(QStringLiteral("HeaderTextLeft"), headerTextLeft);
    settings.setValue(QStringLiteral("HeaderTextCenter"), headerTextCenter);
    settings.setValue(QStringLiteral("HeaderTextRight"), headerTextRight);
    settings.setValue(QStringLiteral("FooterTextLeft"), footerTextLeft);
    settings.setValue(QStringLiteral("FooterTextCenter"), footerTextCenter);
    settings.setValue(QStringLiteral("FooterTextRight"), footerTextRight);
    settings.setValue(QStringLiteral("HasProjectInfo"), hasProjectInfo);
    settings.setValue(QStringLiteral("HasGraphics"), hasGraphics);
    settings.setValue(QStringLiteral("HasParameter"), hasParameter);
    // Saves the uuids even when the choice is none or all, so a selection made earlier can be
    // offered again.
    settings.setValue(QStringLiteral("SelectedGraphics"), graphicsListSelectionIdents);
    settings.setValue(QStringLiteral("SelectedParameter"), parameterListSelectionIdents);
    settings.endGroup();
}

namespace {

// The settings file is the user's to edit: a value that is no number in
// range keeps what was there before.
int choice(const QSettings &settings, const QString &key, int current, int last)
{
    // A missing key yields current, which passes through the same range test. With last = 2, a
    // stored "7" or "abc" gives current.
    bool ok = false;
    const int value = settings.value(key, current).toInt(&ok);
    return ok && value >= 0 && value <= last ? value : current;
}

QString text(const QSettings &settings, const QString &key, const QString &current)
{
    // Only a missing key falls back to current; a text the user has emptied is stored as empty and
    // stays so.
    const QVariant value = settings.value(key, current);
    return value.canConvert<QString>() ? value.toString() : current;
}

// Drops repeated uuids and keeps the first of each in order: a, b, a becomes a, b. A missing key
// gives an empty list.
QStringList idents(const QSettings &settings, const QString &key)
{
    QStringList list;
    const QStringList stored = settings.value(key).toStringList();
    QSet<QString> seen;
    for (const QString &ident : stored) {
        if (!seen.contains(ident))
            list.append(ident);
        seen.insert(ident);
    }
    return list;
}

} // namespace

void DialogPrinter::Private::restore()
{
    QoxSettings settings;
    settings.beginGroup(QStringLiteral("PrinterSettings"));
    orientation = choice(settings, QStringLiteral("Orientation"), orientation, 1);
    headerTextLeft = text(settings, QStringLiteral("HeaderTextLeft"), headerTextLeft);
    headerTextCenter = text(settings, QStringLiteral("HeaderTextCenter"), headerTextCenter);
    headerTextRight = text(settings, QStringLiteral("HeaderTextRight"), headerTextRight);
    footerTextLeft = text(settings, QStringLiteral("FooterTextLeft"), footerTextLeft);
    footerTextCenter = text(settings, QStringLiteral("FooterTextCenter"), footerTextCenter);
    footerTextRight = text(settings, QStringLiteral("FooterTextRight"), footerTextRight);
    // Accepts 0 or 1 here. An ini file holds a saved bool as the word "true" or "false", which is
    // no number, so the text is compared as well; anything else keeps the default.
    hasProjectInfo = choice(settings, QStringLiteral("HasProjectInfo"), hasProjectInfo ? 1 : 0, 1) != 0;
    const QString info = settings.value(QStringLiteral("HasProjectInfo")).toString();
    if (info == QLatin1String("true"))
        hasProjectInfo = true;
    else if (info == QLatin1String("false"))
        hasProjectInfo = false;
    hasGraphics = choice(settings, QStringLiteral("HasGraphics"), hasGraphics, 2);
    hasParameter = choice(settings, QStringLiteral("HasParameter"), hasParameter, 2);
    graphicsListSelectionIdents = idents(settings, QStringLiteral("SelectedGraphics"));
    parameterListSelectionIdents = idents(settings, QStringLiteral("SelectedParameter"));
    settings.endGroup();
}

DialogPrinter::DialogPrinter(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_DialogPrinter)
    , d(new Private)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // setupUi() also connects the on_..._clicked slots by object name, so renaming a button or its
    // slot breaks the link without a build error.
    ui->setupUi(this);
}

DialogPrinter::~DialogPrinter()
{
    // The form object holds only pointers to the widgets; the widgets themselves are children of
    // the dialog and go with it.
    delete d;
    delete ui;
}

void DialogPrinter::init(GraphModelBlock *rootBlock)
{
    d->setDefaults();
    d->graphicsListAll.clear();
    d->addStructChildren(rootBlock);
    d->parameterListAll.clear();
    d->addBlockChildren(rootBlock);
    // Runs after setDefaults(), whose values it keeps for bad or missing keys, and before the
    // matching below, which needs the stored uuids.
    d->restore();

    d->graphicsListSelection.clear();
    // Walking the full list gives the selection in program order, whatever order the uuids were
    // stored in. Uuids without a block here are passed over.
    for (GraphModelBlock *block : qAsConst(d->graphicsListAll))
        if (block && d->graphicsListSelectionIdents.contains(block->uuid.toString()))
            d->graphicsListSelection.append(block);
    d->parameterListSelection.clear();
    // Structure entries and nulls stay in so that the nesting of the chosen blocks survives. Even
    // with nothing chosen the list is therefore not empty, and blockCount() has to be asked
    // instead.
    for (GraphModelBlock *block : qAsConst(d->parameterListAll))
        if (!block || block->type == kStructureType
            || d->parameterListSelectionIdents.contains(block->uuid.toString()))
            d->parameterListSelection.append(block);

    // The two updates may turn a choice of 1 into 0 when the selection is empty, so they come
    // before the result lists are built.
    updateSelectGraphics();
    updateSelectParameter();
    setResultLists();
}

void DialogPrinter::setResultLists()
{
    d->graphicsList = d->hasGraphics == 1 ? d->graphicsListSelection
                      : d->hasGraphics == 2 ? d->graphicsListAll
                                            : QList<GraphModelBlock *>();
    d->parameterList = d->hasParameter == 1 ? d->parameterListSelection
                       : d->hasParameter == 2 ? d->parameterListAll
                                              : QList<GraphModelBlock *>();
}

// For R, P, null, null the depth goes 1, 2, 1, 0 and the count is 2. A page selection has no
// nulls, so it is counted to its end.
int DialogPrinter::structCount(const QList<GraphModelBlock *> &list)
{
    int count = 0;
    int depth = 0;
    for (GraphModelBlock *block : list) {
        if (!block) {
            // A null with no level open also stops the count, so a list that begins with null
            // gives 0.
            if (--depth <= 0)
                break;
        } else if (block->type == kStructureType) {
            ++depth;
            ++count;
        }
    }
    return count;
}

// Structure entries move only the depth. R, A, B, P, C, null, null gives 3, and a selection with
// just its structure left gives 0.
int DialogPrinter::blockCount(const QList<GraphModelBlock *> &list)
{
    int count = 0;
    int depth = 0;
    for (GraphModelBlock *block : list) {
        if (!block) {
            if (--depth <= 0)
                break;
        } else if (block->type == kStructureType) {
            ++depth;
        } else {
            ++count;
        }
    }
    return count;
}

namespace {

// Check box from the counts: none selected is unchecked (and a choice of
// the selection falls back to none), all is checked, some is partial.
void showCounts(QCheckBox *box, int selected, int total, int &choice)
{
    if (selected == 0) {
        box->setTristate(false);
        box->setCheckState(Qt::Unchecked);
        if (choice == 1)
            choice = 0;
        return;
    }
    // With 3 of 5 selected the box can be clicked through all three states; with 5 of 5 a partial
    // state would mean the same as checked, so it is not offered.
    box->setTristate(selected != total);
    box->setCheckState(selected == total ? Qt::Checked : Qt::PartiallyChecked);
}

} // namespace

void DialogPrinter::updateSelectGraphics()
{
    // hasGraphics goes in by reference, because showCounts() may reset it.
    showCounts(ui->checkBoxSelectGraphics, structCount(d->graphicsListSelection),
               structCount(d->graphicsListAll), d->hasGraphics);
}

void DialogPrinter::updateSelectParameter()
{
    showCounts(ui->checkBoxSelectParameter, blockCount(d->parameterListSelection),
               blockCount(d->parameterListAll), d->hasParameter);
}

int DialogPrinter::exec()
{
    // The stored choices replace the check states that init() derived from the counts. With 3 of 5
    // pages selected but a choice of 0, the box opens unchecked, yet stays tri-state so the
    // selection can be turned on.
    ui->radioButtonOrientationPortrait->setChecked(d->orientation == 0);
    ui->radioButtonOrientationLandscape->setChecked(d->orientation == 1);
    ui->lineEditHeaderTextLeft->setText(d->headerTextLeft);
    ui->lineEditHeaderTextCenter->setText(d->headerTextCenter);
    ui->lineEditHeaderTextRight->setText(d->headerTextRight);
    ui->lineEditFooterTextLeft->setText(d->footerTextLeft);
    ui->lineEditFooterTextCenter->setText(d->footerTextCenter);
    ui->lineEditFooterTextRight->setText(d->footerTextRight);
    ui->checkBoxSelectProjectInfo->setChecked(d->hasProjectInfo);
    // A tri-state box must be tri-state to show the selection.
    if (d->hasGraphics == 1)
        ui->checkBoxSelectGraphics->setTristate(true);
    ui->checkBoxSelectGraphics->setCheckState(Qt::CheckState(d->hasGraphics));
    if (d->hasParameter == 1)
        ui->checkBoxSelectParameter->setTristate(true);
    ui->checkBoxSelectParameter->setCheckState(Qt::CheckState(d->hasParameter));
    return QDialog::exec();
}

void DialogPrinter::accept()
{
    d->orientation = ui->radioButtonOrientationPortrait->isChecked() ? 0 : 1;
    d->headerTextLeft = ui->lineEditHeaderTextLeft->text();
    d->headerTextCenter = ui->lineEditHeaderTextCenter->text();
    d->headerTextRight = ui->lineEditHeaderTextRight->text();
    d->footerTextLeft = ui->lineEditFooterTextLeft->text();
    d->footerTextCenter = ui->lineEditFooterTextCenter->text();
    d->footerTextRight = ui->lineEditFooterTextRight->text();
    d->hasProjectInfo = ui->checkBoxSelectProjectInfo->isChecked();
    // Unchecked, partially checked and checked become 0, 1 and 2, which setResultLists() then
    // uses; it has to run after these two lines.
    d->hasGraphics = int(ui->checkBoxSelectGraphics->checkState());
    d->hasParameter = int(ui->checkBoxSelectParameter->checkState());
    setResultLists();
    d->save();
    QDialog::accept();
}

// Offers all pages, with the current selection marked, and takes over the answer only when the
// picker is accepted.
void DialogPrinter::on_toolButtonSelectGraphics_clicked()
{
    DialogPrinterSelect select(this);
    select.hasBlocks = false;
    select.blockList = d->graphicsListAll;
    select.selectedIdentList = d->graphicsListSelectionIdents;
    if (select.exec() != QDialog::Accepted)
        return;
    d->graphicsListSelection = select.blockList;
    updateSelectGraphics();
    // Rebuilding the list drops uuids that match no block of this program. Until accept() saves,
    // the change lives only in memory, and a new init() reads the stored list again.
    d->graphicsListSelectionIdents.clear();
    for (GraphModelBlock *block : qAsConst(d->graphicsListSelection))
        if (block)
            d->graphicsListSelectionIdents.append(block->uuid.toString());
}

void DialogPrinter::on_toolButtonSelectParameter_clicked()
{
    DialogPrinterSelect select(this);
    select.hasBlocks = true;
    select.blockList = d->parameterListAll;
    select.selectedIdentList = d->parameterListSelectionIdents;
    if (select.exec() != QDialog::Accepted)
        return;
    d->parameterListSelection = select.blockList;
    updateSelectParameter();
    d->parameterListSelectionIdents.clear();
    // Structure blocks are left out because init() puts them into the parameter selection whatever
    // the stored uuids are.
    for (GraphModelBlock *block : qAsConst(d->parameterListSelection))
        if (block && block->type != kStructureType)
            d->parameterListSelectionIdents.append(block->uuid.toString());
}

int DialogPrinter::orientation() const { return d->orientation; }
QString DialogPrinter::headerTextLeft() const { return d->headerTextLeft; }
QString DialogPrinter::headerTextCenter() const { return d->headerTextCenter; }
QString DialogPrinter::headerTextRight() const { return d->headerTextRight; }
QString DialogPrinter::footerTextLeft() const { return d->footerTextLeft; }
QString DialogPrinter::footerTextCenter() const { return d->footerTextCenter; }
QString DialogPrinter::footerTextRight() const { return d->footerTextRight; }
bool DialogPrinter::hasProjectInfo() const { return d->hasProjectInfo; }
bool DialogPrinter::hasGraphic() const { return d->hasGraphics != 0; }
bool DialogPrinter::hasParameter() const { return d->hasParameter != 0; }
// The result lists change only in init() and accept(), so after a cancel they still hold what was
// last worked out. The returned list is a copy, but its pointers lead to the tree's own blocks.
QList<GraphModelBlock *> DialogPrinter::graphBlockList() const { return d->graphicsList; }
QList<GraphModelBlock *> DialogPrinter::parameterBlockList() const { return d->parameterList; }
QList<GraphModelBlock *> DialogPrinter::graphicsListAll() const { return d->graphicsListAll; }
QList<GraphModelBlock *> DialogPrinter::parameterListAll() const { return d->parameterListAll; }
QList<GraphModelBlock *> DialogPrinter::graphicsListSelection() const { return d->graphicsListSelection; }
QList<GraphModelBlock *> DialogPrinter::parameterListSelection() const { return d->parameterListSelection; }
