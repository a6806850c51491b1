#pragma once
// The library's entry points and its table of control types. HmiLibrary is
// the translation context of the type captions; the library holds one of it
// for as long as it is loaded.

#include <QObject>
#include <QStringList>

class HmiControlClass;
class QWidget;

class HmiLibrary : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // "Caption~type" of every control type, the captions translated.
    static QStringList typeList();
    // A new control of that type with its rows, defaults and geometry; null
    // for a type the library has no control of.
    static HmiControlClass *createControl(int type, QWidget *parent);
};
