#pragma once

#include "hmicontrolclass.h"

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVector>

namespace HmiLib2 {

// The exports of a control library.
using HmiTypeListFunction = QStringList (*)();
using HmiCreateControlFunction = HmiControlClass *(*)(int type, QWidget *parent);

// The control registry: type number -> library, and the factory call.
class HmiControlLibrary : public QObject
{
    Q_OBJECT

public:
    explicit HmiControlLibrary(QObject *parent = nullptr);

    // The display's registry.
    static HmiControlLibrary *instance();

    void addLibrary(HmiTypeListFunction typeList, HmiCreateControlFunction createControl);
    // Null for a type no library lists. The type map is built at the first
    // call; libraries added later are not mapped.
    HmiControlClass *createControl(int type, QWidget *parent);

private:
    void mapTypes();

    struct Library
    {
        HmiTypeListFunction typeList;
        HmiCreateControlFunction createControl;
    };
    QVector<Library> m_libraries;
    QMap<int, int> m_types;
    bool m_mapped = false;
};

} // namespace HmiLib2
