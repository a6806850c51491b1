#pragma once
// The base of every control on a user screen of the simulated display. The
// display and the control libraries both use this one build: the display
// calls the virtual operations of objects a control library made, so the
// members, the order of the virtual operations and the signal signatures
// must never differ between the two sides.

#include <QList>
#include <QStandardItemModel>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class QMouseEvent;

class HmiControlClass : public QWidget
{
    Q_OBJECT

public:
    // Data roles of a property row (column 0 of `model`); 0 is the caption.
    enum Role {
        KeyRole = Qt::UserRole + 1,     // 33
        TypeRole = Qt::UserRole + 2,    // 34
        ValueRole = Qt::UserRole + 3,   // 35
        EntriesRole = Qt::UserRole + 4, // 36: the entries of an Enum row
        InputRole = Qt::UserRole + 5,   // 37
        OutputRole = Qt::UserRole + 6,  // 38
        CurrentRole = Qt::UserRole + 7, // 39
        SetRole = Qt::UserRole + 8,     // 40: writing it calls valueChanged
        FontRole = Qt::UserRole + 9,    // 41
        ImageRole = Qt::UserRole + 10   // 42
    };

    // Row types (role 34); `dump` prints their names.
    enum RowType {
        Header = 0,
        Enum,
        Int,
        Short,
        Long,
        Float,
        String,
        StringList,
        Color,
        Font,
        Image,
        AInput,
        DInput,
        AOutput,
        DOutput,
        ScreenOutput
    };

    using TextCallback = QString (*)(const QString &text, float value);
    using ValueCallback = QVariant (*)(const char *name);

    explicit HmiControlClass(QWidget *parent = nullptr);
    ~HmiControlClass() override;

    void setVisible(bool visible) override;

    // The fifteen operations of the controls, in this order for good.
    virtual void buildProperties();
    virtual void initialize();
    virtual void applyGeometry();
    virtual void updateState();
    virtual int state();
    virtual void valueChanged(const QVariant &value);
    virtual int dump();
    virtual bool isLocked();
    virtual void range(float *minimum, float *maximum);
    virtual void list(QList<QVariant> &values, QStringList &texts);
    // The access level whose code the display asks for before a screen change.
    virtual int level();
    virtual QVariant propertyValue(const QString &key, int role);
    virtual bool checkLevel2();
    // The login level a press needs.
    virtual int level2();
    virtual void propertiesLoaded();

    QVariant propertyData(int row, int role) const;
    bool setPropertyData(int row, const QVariant &value, int role);
    int rowOfKey(const QString &key) const;
    bool setPropertyValue(const QString &key, const QVariant &value, int role);
    bool applyHidden(int row);
    QString formatText(const QString &text, float value) const;
    QVariant variableValue(const char *name) const;

    static QString rowTypeName(int type);

    // Written and read directly by the display.
    QStandardItemModel model;
    TextCallback textCallback = nullptr;
    ValueCallback valueCallback = nullptr;
    bool pressed = false;

signals:
    void controlLocked(HmiControlClass *control);
    void controlCheckLevel2(HmiControlClass *control, bool &refused);
    void controlPressed(HmiControlClass *control);
    void controlReleased(HmiControlClass *control);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

namespace HmiLib2 {
using HmiControlClass = ::HmiControlClass;
}
