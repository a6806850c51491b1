#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace HmiLib2 {

class HmiPictureButton;

// The display's scrolling selection list: rows 41 pixels apart, a caption
// or a caption and a value line ("\n\t" between them), an optional image per
// row, a scroll strip with two arrow buttons when the rows do not fit.
// Moved with Up/Down, chosen with a short Right or a tap.
class HmiListBox : public QWidget
{
    Q_OBJECT

public:
    explicit HmiListBox(QWidget *parent);
    ~HmiListBox() override;

    void addItem(const QString &text, const QVariant &value, int enabled);
    void clear();
    int count() const;
    // The row's text as given, empty outside the rows.
    QString itemText(int row) const;

    void setCurrentRow(int row);
    int currentRow() const;
    QVariant currentValue() const;
    void setCurrentValue(const QVariant &value);

    int firstVisibleRow() const;
    void setFirstVisibleRow(int row);
    int visibleRows() const;
    void ensureCurrentVisible();
    void saveCurrentRow();
    void restoreCurrentRow(bool selectFirst);
    void setPixmaps(const QList<QVariant> &pixmaps);

    // Whether the rows do not fit (count x 41 above the height).
    bool needsScrolling() const;
    HmiPictureButton *scrollUpButton() const;
    HmiPictureButton *scrollDownButton() const;

    void setVisible(bool visible) override;

signals:
    void itemClicked(QVariant value);

public slots:
    // Key handling once per display cycle; pages connect the display
    // window's keyCycle() to it.
    void slotKeyCycle();

private slots:
    void slotScrollUpClicked();
    void slotScrollDownClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButtons();

    class Private;
    Private *d;
};

} // namespace HmiLib2
