#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QWidget;

// The language of the standalone viewer: chosen once at start (argument,
// program option "/language=<code>", else the stored setting), switched by
// a restart with the new option. Inside the tool the viewer does not use it.
class Language : public QObject
{
    Q_OBJECT

public:
    explicit Language(QObject *parent = nullptr);
    ~Language() override;

    void init(QString language);
    QString currentLanguage() const;
    QLocale locale() const;
    bool setLanguage(QWidget *window, QAction *action, const QString &language);

    // How the restart starts the program detached; the process's own
    // arguments, first the program. Tests replace both.
    using ProcessStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
    static void setProcessStarter(const ProcessStarter &starter);
    static void setArguments(const QStringList &arguments);

    struct Private;

private:
    Private *d;
};

// The viewer's one language object, made by the program that runs the viewer
// standalone; null inside the tool.
extern Language *language;
