#pragma once

#include <QObject>
#include <QStringList>

// The device menu of a project.
class MenuModel : public QObject
{
    Q_OBJECT

public:
    explicit MenuModel(QObject *parent = nullptr);

    // The menu's entries as targets of an HMI screen link, "key:name": the
    // main menu, "{mainmenu}".
    QStringList existingNames() const;
};
