/*
 * Settles the viewer's language at start and switches it later by a restart. init() picks a code,
 * sets the matching default locale and installs translators, after which locale() and
 * currentLanguage() report the choice. setLanguage() stores a new code, asks the user, closes the
 * window and starts the program again with a replaced language option, which the next init() reads
 * through argOption(). The process starter and the argument list sit in function-local statics, so
 * they can be replaced before a Language object exists.
 */
#include "language.h"

#include "dataviewer.h"
#include "plotresources.h"
#include "qoxsettings.h"

#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTranslator>
#include <QWidget>

Language *language = nullptr;

namespace {

Language::ProcessStarter &processStarter()
{
    static Language::ProcessStarter starter = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    return starter;
}

QStringList &argumentsOverride()
{
    static QStringList arguments;
    return arguments;
}

// An empty override means the process's own list, so setArguments() with an empty list goes back
// to it.
QStringList programArguments()
{
    return argumentsOverride().isEmpty() ? QCoreApplication::arguments() : argumentsOverride();
}

// The option's text after its prefix ("/", "--" or "-"); null for an
// argument that is no option.
QString optionText(const QString &argument)
{
    if (argument.startsWith(QLatin1Char('/')))
        return argument.mid(1);
    // Tested before the single "-", which would otherwise match "--language=de" too and leave
    // "-language=de".
    if (argument.startsWith(QLatin1String("--")))
        return argument.mid(2);
    if (argument.startsWith(QLatin1Char('-')))
        return argument.mid(1);
    return QString();
}

// The option's name, when it has "name=value" form.
QString optionName(const QString &argument)
{
    const QString text = optionText(argument);
    const int equals = text.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : text.left(equals);
}

const char *const OptionName = "Language";

} // namespace

// Owns the translators, since installTranslator() takes no ownership: they must live as long as
// their texts are in use.
struct Language::Private
{
    QoxSettings settings;
    QLocale locale;
    QTranslator viewerTranslator;
    QTranslator plotTranslator;
    QTranslator qtTranslator;
    QString languageCode;

    static QString argOption(const QString &name);
};

// The first match wins, whatever its case. One pair of enclosing quotes is dropped: /Language="en"
// gives en. Without a match the result is null.
QString Language::Private::argOption(const QString &name)
{
    const QStringList arguments = programArguments();
    // Index 0 is the program itself.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (optionName(argument).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QString text = optionText(argument);
        QString value = text.mid(text.indexOf(QLatin1Char('=')) + 1);
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return QString();
}

Language::Language(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
}

Language::~Language()
{
    delete d;
}

void Language::setProcessStarter(const ProcessStarter &starter)
{
    processStarter() = starter;
}

void Language::setArguments(const QStringList &arguments)
{
    argumentsOverride() = arguments;
}

void Language::init(QString language)
{
    const QString option = Private::argOption(QLatin1String(OptionName));
    d->settings.beginGroup(QStringLiteral("Settings"));
    // With nothing stored, the locale's name decides: "de_DE" is cut to "de". Only this source is
    // cut; an argument or option is taken whole.
    QString code = d->settings.value(QStringLiteral("Language"), d->locale.name()).toString().left(2);
    d->settings.endGroup();
    if (!language.isEmpty())
        code = language;
    else if (!option.isEmpty())
        code = option;
    d->languageCode = code;

    // Numbers are written without group separators, and text that has them fails to convert: in
    // the German locale "1.234" is refused, not read as 1234.
    const QLocale::NumberOptions options = QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator;
    // The test for German is case-sensitive: "DE" is English.
    if (code.startsWith(QLatin1String("de"))) {
        d->locale = QLocale(QLocale::German, QLocale::Germany);
        d->locale.setNumberOptions(options);
        QLocale::setDefault(d->locale);
        // The source texts are German, so only Qt's own texts need a translation here.
        if (d->qtTranslator.load(QStringLiteral(":/DataViewerMain/data/res/qt_de.qm")))
            QCoreApplication::installTranslator(&d->qtTranslator);
    } else {
        d->locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
        d->locale.setNumberOptions(options);
        QLocale::setDefault(d->locale);
        // Both calls come before the loads below, which read from resource paths.
        registerDataViewerResources();
        registerPlotResources();
        if (d->viewerTranslator.load(QStringLiteral(":/DataViewer/data/res/DataViewer_en.qm")))
            QCoreApplication::installTranslator(&d->viewerTranslator);
        if (d->plotTranslator.load(QStringLiteral(":/translations/res/Plot_en.qm")))
            QCoreApplication::installTranslator(&d->plotTranslator);
    }
}

QString Language::currentLanguage() const
{
    return d->languageCode;
}

QLocale Language::locale() const
{
    return d->locale;
}

// Returns true only once the window has closed and the starter was called.
bool Language::setLanguage(QWidget *window, QAction *action, const QString &language)
{
    if (language == d->languageCode) {
        // A click on the entry already in use may have unchecked it.
        if (action)
            action->setChecked(true);
        return false;
    }
    // Stored at once: a later start uses it even without the restart.
    d->settings.beginGroup(QStringLiteral("Settings"));
    d->settings.setValue(QStringLiteral("Language"), language);
    d->settings.endGroup();
    d->settings.sync();

    const QMessageBox::StandardButton answer = QMessageBox::question(
        window, tr("Restart"),
        tr("Das Umschalten der Sprache erfordert einen Neustart des Tools.\n\n"
           "Soll der Neustart jetzt durchgeführt werden?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // The window is asked to close only after a Yes, and may refuse; either way this instance runs
    // on in its old language.
    if (answer != QMessageBox::Yes || (window && !window->close())) {
        if (action)
            action->setChecked(false);
        return false;
    }

    QStringList arguments = programArguments();
    const QString program = arguments.isEmpty() ? QString() : arguments.takeFirst();
    QStringList restart;
    // Old language options must go, as argOption() takes the first match: a leftover
    // "--language=de" would beat the "/language=en" appended at the end.
    for (const QString &argument : qAsConst(arguments)) {
        if (optionName(argument).compare(QLatin1String(OptionName), Qt::CaseInsensitive) != 0)
            restart.append(argument);
    }
    restart.append(QStringLiteral("/language=%1").arg(language));
    processStarter()(program, restart);
    return true;
}
