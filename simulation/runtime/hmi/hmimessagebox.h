#pragma once

#include <QWidget>

namespace HmiLib2 {

// A small box over the screen that opens it: a text and "Ja"/"Nein", "OK"
// or no button. It covers its parent, takes every touch off its buttons,
// reports the answer by `finished` and then deletes itself.
class HmiMessageBox : public QWidget
{
    Q_OBJECT

public:
    explicit HmiMessageBox(QWidget *parent = nullptr);
    ~HmiMessageBox() override;

    void setText(const QString &text);
    void setMode(int mode);
    void setFontSize(int size);
    void setTimeout(int milliseconds);

public slots:
    void show();

signals:
    void finished(int result);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void slotYesClicked();
    void slotNoClicked();
    void slotOkClicked();
    void slotTimeout();

private:
    void answer(int result);

    class Private;
    Private *d;
};

} // namespace HmiLib2
