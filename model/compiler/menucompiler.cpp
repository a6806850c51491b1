/*
 * Flattens the device menu into one list of entries. compile checks the languages, then has a
 * Builder collect pages: the main menu, the screens, the block parameters, the languages and,
 * through addLevel and value, the menu editor's tree. While pages are collected, a Node row links
 * to a page number; once their sizes are known, compile turns that into an entry index. Texts
 * enter the shared table only after all checks have passed, so a refusal leaves the table as it
 * was. A menu value that cannot be resolved costs only a warning and its own row.
 */
#include "menucompiler.h"

#include "graphmodel.h"
#include "graphmodelblock.h"
#include "hmicompiler.h"
#include "hmimodel.h"
#include "hmimodelblock.h"
#include "hmitexttable.h"
#include "languagemodel.h"
#include "menumodel.h"
#include "profilemodel.h"
#include "projectmodel.h"

#include <QHash>
#include <QUuid>

namespace {

// A nested menu deeper than this is a broken file.
const int kMaxDepth = 64;

// The two markers bracket a run in the text table: one text about the first language, then one
// text per language. compile appends them unshared, so the run keeps consecutive numbers.
const char *const LanguageMenuBegin = "\t@@HmiLanguageMenuBegin@@\t";
const char *const LanguageMenuEnd = "\t@@HmiLanguageMenuEnd@@\t";

// The display's own titles of its menu roots, German and English.
struct Title
{
    const char *german;
    const char *english;
};
// The titles are decoded with QString::fromUtf8, so the source has to stay UTF-8 for the umlaut to
// survive.
const Title kMainMenu{"Hauptmenü", "Main menu"};
const Title kLanguage{"Sprache", "Language"};
const Title kParameter{"Parameter", "Parameter"};
const Title kUserParameter{"Anwenderparameter", "User parameter"};
const Title kScreens{"Bedienseiten", "Operating screens"};

// A menu entry before the layout: its texts have no numbers yet, so that a refused menu adds
// nothing to the text table.
struct Row
{
    int type = MenuCompiler::Node;
    // What the key counts depends on the type: the instance number for values, blocks and the
    // blocks' own screens, the place in the screen list from 1 for user screens, the packed
    // letters for a language, and 0 for a Node.
    int key = 0;
    int link = 0; // a page's number for a Node, until the pages are laid out
    QString text;
    QString english;
};

// A page becomes its header entry followed by its rows. The header's own link is not used; the
// layout writes the row count there.
struct Page
{
    Row header;
    QList<Row> rows;
};

Row node(int page, const Title &title)
{
    return Row{MenuCompiler::Node, 0, page, QString::fromUtf8(title.german), QString::fromUtf8(title.english)};
}

bool hasParameters(const GraphModelBlock *block)
{
    // Counts the same entries that value accepts for a parameter row: those with a target index
    // that are not headings. Keep the two conditions alike, or a block could be listed whose
    // parameters are refused one by one.
    for (const DescriptionEntry &entry : block->parameter.valueList) {
        if (entry.targetIndex >= 0 && entry.dataType != QLatin1String("header"))
            return true;
    }
    return false;
}

bool holdsLineBreakOrTab(const QString &text)
{
    return text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// The flag picture's name as the display knows it.
QString flagName(const QString &flag)
{
    if (flag == QLatin1String("de"))
        return QStringLiteral("Germany");
    if (flag == QLatin1String("gb") || flag == QLatin1String("en"))
        return QStringLiteral("UnitedKingdom");
    return flag;
}

// Collects the pages and messages of one compile run. It keeps references to the model and the
// instances, so both must outlive it.
class Builder
{
public:
    Builder(const ProjectModel &model, const QList<DeviceInstances::Instance> &instances)
        : m_model(model), m_instances(instances)
    {
        // Only instances outside user blocks can be named by a menu value. They are stored from 1,
        // which leaves 0 free to mean "not found"; nested ones are remembered just to choose the
        // fitting warning.
        for (int i = 0; i < instances.size(); ++i) {
            const DeviceInstances::Instance &instance = instances.at(i);
            if (instance.path.isEmpty())
                m_topLevel.insert(instance.block->uuid, i + 1);
            else
                m_nested.insert(instance.block->uuid, true);
        }
    }

    QList<Page> pages;
    QStringList errors;
    QStringList warnings;

    int addPage(const Title &title)
    {
        Page page;
        page.header = node(0, title);
        pages.append(page);
        return pages.size() - 1;
    }

    // The level's page and, after it, those of its levels, depth first.
    int addLevel(const MenuModel::Entry *level, const QString &title, const QString &english, int depth)
    {
        Page page;
        page.header = Row{MenuCompiler::Node, 0, 0, title, english};
        pages.append(page);
        const int number = pages.size() - 1;
        // The root is depth 0, so level 65 is the first one refused. Its page is already appended,
        // which keeps the returned number valid for the caller, but its children are not walked,
        // and that ends the recursion.
        if (depth > kMaxDepth) {
            errors.append(MenuCompiler::tr("Menü, Ebene \"%1\": mehr als %2 Ebenen tief.").arg(title).arg(kMaxDepth));
            return number;
        }
        for (const MenuModel::Entry *child : level->children) {
            if (!child)
                continue;
            if (child->isLevel()) {
                // The recursion appends pages before this row is added, so the current page is
                // looked up again by number afterwards; a reference taken earlier might dangle.
                // With levels A (holding A1) and B under page 4, A becomes 5, A1 6 and B 7.
                const int sub = addLevel(child, child->text, QString(), depth + 1);
                pages[number].rows.append(Row{MenuCompiler::Node, 0, sub, child->text, QString()});
                continue;
            }
            Row row;
            if (value(child, row))
                pages[number].rows.append(row);
        }
        return number;
    }

private:
    const ProjectModel &m_model;
    const QList<DeviceInstances::Instance> &m_instances;
    QHash<QUuid, int> m_topLevel;
    QHash<QUuid, bool> m_nested;

    // Leaves the entry out without failing the compile, unlike a text in errors.
    void warn(const MenuModel::Entry *entry, const QString &reason)
    {
        warnings.append(MenuCompiler::tr("Menü, Eintrag \"%1\": %2").arg(entry->text, reason));
    }

    // A value row: "{uuid}.<kind>#<key>.<field 0>".
    bool value(const MenuModel::Entry *entry, Row &row)
    {
        const QString ident = entry->ident;
        // For "{uuid}.p#gain.0" the field is "p#gain", the kind "p#" and the key "gain". An ident
        // that is no valid uuid gives a null one, which then has to be found among the instances
        // like any other.
        const QUuid uuid(ident.section(QLatin1Char('.'), 0, 0));
        const QString field = ident.section(QLatin1Char('.'), 1, 1);
        const QString kind = field.left(2);
        const QString key = field.mid(2);
        if (kind != QLatin1String("p#") && kind != QLatin1String("s#") && kind != QLatin1String("o#")) {
            warn(entry, MenuCompiler::tr("die Anzeige kennt den Wert \"%1\" nicht; er fehlt auf dem Gerät.").arg(field));
            return false;
        }
        const int instance = m_topLevel.value(uuid, 0);
        if (instance <= 0) {
            if (m_nested.contains(uuid))
                warn(entry, MenuCompiler::tr("der Baustein liegt in einem Anwenderbaustein; der Wert fehlt auf dem Gerät."));
            else
                warn(entry, MenuCompiler::tr("den Baustein gibt es nicht mehr; der Wert fehlt auf dem Gerät."));
            return false;
        }
        const GraphModelBlock *block = m_instances.at(instance - 1).block;
        row.key = instance;
        row.text = entry->text;
        if (kind == QLatin1String("p#")) {
            const int at = block->parameter.indexOf(key);
            const DescriptionEntry *parameter = at >= 0 ? &block->parameter.valueList.at(at) : nullptr;
            // A parameter can vanish from the block or lose its target index after the menu was
            // edited; the row is dropped then, since its link would have no valid target.
            if (!parameter || parameter->targetIndex < 0 || parameter->dataType == QLatin1String("header")) {
                warn(entry, MenuCompiler::tr("der Baustein \"%1\" hat den Parameter \"%2\" nicht mehr; er fehlt auf "
                                             "dem Gerät.")
                                .arg(block->text, key));
                return false;
            }
            row.type = MenuCompiler::Parameter;
            row.link = parameter->targetIndex;
            return true;
        }
        const bool signal = kind == QLatin1String("s#");
        const QStringList lines = signal ? m_model.signalList(block->type, false) : m_model.outputList(block->type);
        bool offered = false;
        // The third part of a line, split at semicolons, is compared with the whole field
        // including its kind, so "s#x" matches only a line whose third part is "s#x".
        for (const QString &line : lines)
            offered = offered || line.section(QLatin1Char(';'), 2, 2) == field;
        if (!offered) {
            warn(entry, MenuCompiler::tr("der Baustein \"%1\" hat den Wert \"%2\" nicht mehr; er fehlt auf dem Gerät.")
                            .arg(block->text, key));
            return false;
        }
        row.type = signal ? MenuCompiler::Signal : MenuCompiler::Output;
        row.link = 0;
        return true;
    }
};

} // namespace

// A block "PID" inside "Valve" inside "Pump" gives "Pump/Valve/PID"; a top-level block gives just
// its own text.
QString MenuCompiler::instanceName(const DeviceInstances::Instance &instance)
{
    QString name;
    for (const GraphModelBlock *outer : instance.path)
        name += outer->text + QLatin1Char('/');
    return name + instance.block->text;
}

bool MenuCompiler::isEmptyProject(const ProjectModel &model, const QList<DeviceInstances::Instance> &instances)
{
    // A model that is absent counts as empty. Languages are not asked, so a project with only
    // languages set still gets no menu.
    const HmiModel *hmi = model.hmiModel();
    const MenuModel *menu = model.menuModel();
    const ProfileModel *profiles = model.profileModel();
    return instances.isEmpty() && (!hmi || hmi->screenList().isEmpty()) && (!menu || menu->isEmpty())
           && (!profiles || profiles->profileList().isEmpty());
}

bool MenuCompiler::compile(const ProjectModel &model, const QList<DeviceInstances::Instance> &instances,
                           HmiTextTable &texts)
{
    m_entries.clear();
    m_textRows = HmiTextTable::Languages;
    m_errors.clear();
    m_warnings.clear();
    if (isEmptyProject(model, instances))
        return true;

    // The languages: an empty model goes as a new project's defaults.
    LanguageModel languages;
    // Works on a local copy, so filling in the defaults does not alter the project.
    if (model.languageModel())
        languages.copy(*model.languageModel());
    if (languages.isEmpty())
        languages.setDefaults();
    const QString where = tr("Gerätesprachen");
    const QString problem = languages.check();
    if (!problem.isEmpty())
        m_errors.append(where + QStringLiteral(": ") + problem);
    int highest = 0;
    for (int i = 0; i < languages.languages.size(); ++i) {
        const LanguageModel::Language &language = languages.languages.at(i);
        const QString row = tr("Sprache %1").arg(i + 1);
        if (language.number > MaxLanguageNumber)
            m_errors.append(where + QStringLiteral(": ")
                            + tr("%1: die Nummer %2 ist größer als %3.").arg(row).arg(language.number).arg(MaxLanguageNumber));
        else
            highest = qMax(highest, language.number);
        // Tabs separate the fields of the language rows written below; one inside a name, text or
        // flag would shift the fields after it.
        if (holdsLineBreakOrTab(language.name) || holdsLineBreakOrTab(language.text) || holdsLineBreakOrTab(language.flag))
            m_errors.append(where + QStringLiteral(": ")
                            + tr("%1: Name, Text und Flagge dürfen keinen Tabulator und keinen Zeilenumbruch enthalten.")
                                  .arg(row));
        bool whole = false;
        // Surrounding blanks are ignored, so " 12 " is refused as well, while "de" and "0" pass.
        const qlonglong number = language.flag.trimmed().toLongLong(&whole);
        if (whole && number >= 1)
            m_errors.append(where + QStringLiteral(": ")
                            + tr("%1: die Flagge \"%2\" ist eine Zahl; die Anzeige nähme sie als Bild.")
                                  .arg(row, language.flag));
    }

    Builder builder(model, instances);
    // Page 0, the main menu: its four roots are entries 1 to 4.
    const int mainPage = builder.addPage(kMainMenu);
    // The order of these calls is the order of the pages in the table, not the order of the roots
    // on the main menu, which the rows assigned below set.
    const int screenPage = builder.addPage(kScreens);
    const int blockPage = builder.addPage(kParameter);
    const int languagePage = builder.addPage(kLanguage);
    // The user parameter root gets -1 because its page does not exist yet; its link is filled in
    // by position, so it must stay the third row.
    builder.pages[mainPage].rows = {node(languagePage, kLanguage), node(blockPage, kParameter),
                                    node(-1, kUserParameter), node(screenPage, kScreens)};

    // The operating screens: the user screens, the blocks' own screens, and
    // the way back to the main menu.
    QList<Row> &screens = builder.pages[screenPage].rows;
    // User screens and blocks' own screens are numbered separately. The link tells them apart: the
    // screen header type here, the block's type below.
    if (const HmiModel *hmi = model.hmiModel()) {
        const QList<HmiModelBlock *> &list = hmi->screenList();
        for (int s = 0; s < list.size(); ++s)
            screens.append(Row{Screen, s + 1, HmiCompiler::ScreenHeaderType,
                               list.at(s)->itemValue(QStringLiteral("name")).toString(), QString()});
    }
    QList<Row> &blocks = builder.pages[blockPage].rows;
    for (int i = 0; i < instances.size(); ++i) {
        const DeviceInstances::Instance &instance = instances.at(i);
        if (HmiCompiler::isDeviceScreenType(instance.type))
            screens.append(Row{Screen, i + 1, instance.type, instanceName(instance), QString()});
        if (hasParameters(instance.block))
            blocks.append(Row{Block, i + 1, 0, instanceName(instance), QString()});
    }
    screens.append(node(mainPage, kMainMenu));

    QList<Row> &languageRows = builder.pages[languagePage].rows;
    for (const LanguageModel::Language &language : qAsConst(languages.languages)) {
        const QString name = language.name;
        // Two letters are packed into one number, the first in the high byte: "de" is 100 * 256 +
        // 101 = 25701. Any other name gives 0.
        const bool twoLetters = name.size() == 2 && name.at(0).unicode() < 256 && name.at(1).unicode() < 256;
        languageRows.append(Row{Command, twoLetters ? name.at(0).unicode() << 8 | name.at(1).unicode() : 0,
                                SelectLanguage, language.text, QString()});
    }

    // The menu editor's levels and values, depth first.
    const MenuModel *menu = model.menuModel();
    // Takes the place of a missing menu, so that the user parameter root still has a page to link
    // to, consisting of a header alone. The row references taken above are not used after
    // addLevel, which appends pages.
    MenuModel::Entry none;
    const int menuPage = builder.addLevel(menu ? menu->root() : &none, QString::fromUtf8(kUserParameter.german),
                                          QString::fromUtf8(kUserParameter.english), 0);
    builder.pages[mainPage].rows[2].link = menuPage;
    m_errors += builder.errors;
    m_warnings += builder.warnings;

    // Lay the pages out one after the other; a Node links to its page's head.
    QList<int> position;
    // The main menu takes 1 + 4 entries, so the screens start at 5; with one screen and the way
    // back they take 3, and the block parameters start at 8.
    int total = 0;
    for (const Page &page : qAsConst(builder.pages)) {
        position.append(total);
        total += 1 + page.rows.size();
    }
    if (total > MaxEntries)
        m_errors.append(tr("Menü: %1 Einträge, höchstens %2 gehen.").arg(total).arg(MaxEntries));
    // Last way out before the text table is changed.
    if (!m_errors.isEmpty())
        return false;

    for (const Page &page : qAsConst(builder.pages)) {
        Entry header;
        header.type = Node;
        // The number of rows tells where the page ends, as the next page follows directly.
        header.link = page.rows.size();
        header.text = texts.index(page.header.text, page.header.english);
        m_entries.append(header);
        for (const Row &row : page.rows) {
            Entry entry;
            entry.type = row.type;
            entry.key = row.key;
            // Only a Node's link is a page number; the other types hold type numbers, target
            // indexes or commands that must go out unchanged.
            entry.link = row.type == Node ? position.at(row.link) : row.link;
            entry.text = texts.index(row.text, row.english);
            m_entries.append(entry);
        }
    }

    // The language menu: one run of texts the display reads in order.
    texts.append(QString::fromLatin1(LanguageMenuBegin));
    const LanguageModel::Language &first = languages.languages.first();
    // The tab stays even when the second field is empty: "de" gives "de", a tab and nothing more
    // unless the project's language is English.
    texts.append(first.name + QLatin1Char('\t')
                 + (model.language() == QLatin1String("en") ? QStringLiteral("english") : QString()));
    for (const LanguageModel::Language &language : qAsConst(languages.languages))
        texts.append(QStringList{language.name, language.text, QString::number(language.number), flagName(language.flag)}
                         .join(QLatin1Char('\t')));
    texts.append(QString::fromLatin1(LanguageMenuEnd));
    // Rows are counted from language 0: a highest number of 4 needs 5 rows, while 0 or 1 still
    // gives 2.
    m_textRows = qMax(HmiTextTable::Languages, highest + 1);
    return true;
}
