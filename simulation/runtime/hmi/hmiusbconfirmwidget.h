#pragma once

#include <QWidget>

namespace HmiLib2 {

// The prompt over the whole display when the device found a firmware or a
// project on a USB stick: "Ja", "Nein" and a 30 s countdown that answers no.
// Answers once through done(); closing deletes it.
class HmiUsbConfirmWidget : public QWidget
{
    Q_OBJECT

public:
    explicit HmiUsbConfirmWidget(QWidget *parent);
    ~HmiUsbConfirmWidget() override;

    // 1 asks about a firmware, anything else about a project.
    void setKind(int kind);
    int kind() const;

signals:
    void done(bool yes);

private slots:
    void cycle();
    void slotButtonYesClicked(bool checked);
    void slotButtonNoClicked(bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void answer(bool yes);

    class Private;
    Private *d;
};

} // namespace HmiLib2
