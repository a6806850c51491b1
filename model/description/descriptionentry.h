#pragma once

#include <QString>
#include <QVariant>

// Description and value of one parameter, signal, input or output of a block.
struct DescriptionEntry
{
    QString ident;
    QString name;          // translated catalogue text
    QString shortText;
    QString toolText;
    QString dataType;      // "header", "enum", "float", "text", "short", "bool"; other = integer
    QString range;         // "v=text;v=text" for enums, else "min;max"
    QString enumIdent;
    QString enumRange;
    QVariant value;
    QVariant auxValue;
    QVariant defaultValue;
    int targetIndex = -1;  // index within the runtime instance's data of its class
    int decimals = 0;
    bool editable = false;
    bool editableDebug = false;
    bool visible = false;
    bool canOff = false;
    bool signalVisible = false;
    bool isSignal = false;
    QString databaseAux;
    int libraryIndex = -1;
    int textIndex = -1;
    int enumTextIndex = -1;

    bool operator==(const DescriptionEntry &o) const
    {
        return ident == o.ident && name == o.name && shortText == o.shortText
            && toolText == o.toolText && dataType == o.dataType && range == o.range
            && enumIdent == o.enumIdent && enumRange == o.enumRange && value == o.value
            && auxValue == o.auxValue && defaultValue == o.defaultValue
            && targetIndex == o.targetIndex && decimals == o.decimals
            && editable == o.editable && editableDebug == o.editableDebug
            && visible == o.visible && canOff == o.canOff && signalVisible == o.signalVisible
            && isSignal == o.isSignal && databaseAux == o.databaseAux
            && libraryIndex == o.libraryIndex && textIndex == o.textIndex
            && enumTextIndex == o.enumTextIndex;
    }
};
