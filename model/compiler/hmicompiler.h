#pragma once

#include "deviceinstances.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QStringList>

class MenuCompiler;
class ProgramCompiler;
class ProjectModel;

// Compiles the designed screens and their pictures into the display's HMI
// file: the texts, the screens with their elements' values in the order of
// the display controls' rows, the system values, and the pictures as PNG
// files numbered from 1. The project is not changed; the same project gives
// the same bytes. A refusal lists every problem found and yields nothing.
class HmiCompiler
{
    Q_DECLARE_TR_FUNCTIONS(HmiCompiler)

public:
    // Entry types of the element table beyond the elements.
    static constexpr int ScreenHeaderType = 700;
    static constexpr int SystemElementType = 799;

    // The row types (HmiControlClass::RowType) of the display's control of
    // an element type from row 2 on (its rows 0 and 1 are its header and
    // name); empty for a type the display shows no control for.
    static QList<int> rowTypes(int type);
    // Block types that have a screen of their own on the device.
    static bool isDeviceScreenType(int type);
    // The bytes the display's tables take for `texts` texts with a pool of
    // `poolBytes`, `entries` entries of the element table holding
    // `valueBytes` bytes of values (6 per screen header, its size per
    // element), `languages` text rows and `menuEntries` entries of the menu
    // table; each part is taken in steps of 4.
    static qint64 tableBytes(int texts, qint64 poolBytes, int entries, qint64 valueBytes,
                             int languages = 2, int menuEntries = 0);

    // `instances`: the device program's instances, numbered from 1. The
    // menu and the programs' names join the file when their compilers are
    // given; the program file is then `program`'s.
    bool compile(const ProjectModel &model, const QList<DeviceInstances::Instance> &instances,
                 MenuCompiler *menu = nullptr, ProgramCompiler *program = nullptr);

    // The plain HMI file and the pictures (picture n at n - 1), PNG files.
    QByteArray hmi() const { return m_hmi; }
    QList<QByteArray> pictures() const { return m_pictures; }
    // What the tables of the last compile take.
    qint64 tableBytes() const { return m_tableBytes; }
    QStringList errors() const { return m_errors; }
    QStringList warnings() const { return m_warnings; }

private:
    QByteArray m_hmi;
    QList<QByteArray> m_pictures;
    qint64 m_tableBytes = 0;
    QStringList m_errors;
    QStringList m_warnings;
};
