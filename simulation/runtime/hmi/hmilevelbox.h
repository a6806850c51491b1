#pragma once

#include <QVariant>
#include <QWidget>

namespace HmiLib2 {

// Tells the user that the access level is too low for a control and offers
// a login on the numeric pad; a code of the required level or above raises
// the current level through the data client. Covers its parent, takes every
// touch off its buttons and deletes itself when it ends.
class HmiLevelBox : public QWidget
{
    Q_OBJECT

public:
    explicit HmiLevelBox(QWidget *parent = nullptr);
    ~HmiLevelBox() override;

    void setLevels(int current, int required);
    void setLoginVisible(bool visible);

public slots:
    void show();

signals:
    // 1 when a level was granted, 0 when the box ended without.
    void finished(int result);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private slots:
    void slotLoginClicked();
    void slotCancelClicked();
    void slotPasswordDone(const QVariant &result, const QVariant &text);

private:
    class Private;
    Private *d;
};

} // namespace HmiLib2
