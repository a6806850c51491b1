#pragma once

#include "deviceinstances.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class HmiTextTable;
class ProjectModel;

// Compiles the device menu and the device languages into the display's HMI
// file: the menu table the display walks (its main menu with four roots,
// the operating screens, the block parameters, the languages and the menu
// editor's levels and values) and the language menu's text section. The
// texts go into the HMI file's text table. The project is not changed.
class MenuCompiler
{
    Q_DECLARE_TR_FUNCTIONS(MenuCompiler)

public:
    // Entry types of the display's menu table.
    enum EntryType { Parameter = 1, Signal = 2, Output = 4, Command = 6, Block = 7, Node = 8, Screen = 9 };
    // The display's command that switches the language.
    static constexpr int SelectLanguage = 2;
    static constexpr int MaxEntries = 32767;
    // The row count of the text table is a word below 0x8000.
    static constexpr int MaxLanguageNumber = 32766;

    struct Entry
    {
        int type = 0;
        int key = 0;
        int link = 0;
        int text = 0;
        bool operator==(const Entry &o) const
        {
            return type == o.type && key == o.key && link == o.link && text == o.text;
        }
    };

    // The instance's name as the compiler's messages give it: the user
    // blocks it sits in and its own name, joined by "/".
    static QString instanceName(const DeviceInstances::Instance &instance);
    // A project without instances, screens, menu entries and profiles gets
    // no menu: the device shows what a fresh one shows.
    static bool isEmptyProject(const ProjectModel &model, const QList<DeviceInstances::Instance> &instances);

    // `instances`: the device program's instances, numbered from 1. The
    // menu's texts go into `texts`.
    bool compile(const ProjectModel &model, const QList<DeviceInstances::Instance> &instances, HmiTextTable &texts);

    QList<Entry> entries() const { return m_entries; }
    // The rows of the text table: at least 2, else the highest language
    // number + 1.
    int textRows() const { return m_textRows; }
    QStringList errors() const { return m_errors; }
    QStringList warnings() const { return m_warnings; }

private:
    QList<Entry> m_entries;
    int m_textRows = 2;
    QStringList m_errors;
    QStringList m_warnings;
};
