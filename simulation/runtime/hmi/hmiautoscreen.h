#pragma once
#include "hmibasewidget.h"
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace HmiLib2 {

// Base of the device screens made by block type (and of the information and
// password screens): knows its block type and instance, tells the device
// which instance is on show, reads and writes the instance's values by key
// and holds a row of pages that the header's previous and next buttons step
// through.
class HmiAutoScreen : public HmiBaseWidget
{
    Q_OBJECT
public:
    // One page of a screen; the screens place their controls on it.
    class ClientWidget : public QWidget
    {
    public:
        explicit ClientWidget(QWidget *parent)
            : QWidget(parent)
        {
        }
    };

    explicit HmiAutoScreen(QWidget *parent);
    ~HmiAutoScreen() override;

    void setBlockType(int blockType);
    int blockType() const;
    void setTitleText(const QString &title);
    QString titleText() const;
    // Screens override it to register their value keys, then call this one.
    virtual void setInstance(int instance);
    int instance() const;

    bool clearCommEntries();
    bool addCommEntry(const QString &key);
    QVariant value(const QString &key) const;
    bool writeValue(const QString &key, const QVariant &value);
    bool readValue(const QString &key, QVariant &value);
    static QString enumText(int value, const QMap<int, QString> &texts);
    // The same, the map first, as the device screens call it.
    static QString enumText(const QMap<int, QString> &texts, int value);
    static QString labelText(const QString &key);

    void createPages(int count);
    // -1 shows the page after the current one (after the last: the first).
    void setCurrentPage(int page);
    int currentPage() const;
    int pageCount() const;
    QWidget *page(int page) const;

signals:
    void callParameterPage();

public slots:
    void slotNextButtonClicked();
    void slotPrevButtonClicked();
    // Something opened over this screen went away: it is on show again.
    void childDestroyed();

private:
    int m_blockType = 0;
    int m_instance = 0;
    QString m_title;
    class Private;
    Private *d;
};

} // namespace HmiLib2
