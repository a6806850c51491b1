#pragma once
// What the pad tests share: a white screen to open pads on, the display's
// singletons, the pads' keys, header and messages, goldens.

#include <QImage>
#include <QList>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace HmiLib2 {
class HmiCheckBox;
class HmiNumPad;
class HmiPictureButton;
} // namespace HmiLib2

namespace PadsTest {

// A 320 × 240 white screen that counts the touches reaching it.
class Screen : public QWidget
{
public:
    explicit Screen(QWidget *parent = nullptr);
    int presses = 0;
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
};

// Once per program: settings in a private folder, the text library, the
// label table and the language.
void setUpDisplay();
// The HMI text table holds only a language menu with these rows (after a
// header naming "deutsch"); the text library reads it.
void loadLanguageMenu(const QStringList &rows);
int thisYear();

// The keys of a numeric pad by text (the separator key as "SP") and place.
QMap<QString, QRect> keyPlaces(HmiLib2::HmiNumPad *pad);
HmiLib2::HmiPictureButton *keyAt(QWidget *pad, const QPoint &topLeft);
// The key's picture, painted released or held down.
QImage keyImage(HmiLib2::HmiNumPad *pad, const QString &text, bool pressed);
// What the pad's header shows as the value and as the title.
QString valueText(QWidget *page);
QString titleOf(QWidget *page);
// The texts of the message boxes open over the widget.
QStringList messages(QWidget *widget);
QList<HmiLib2::HmiCheckBox *> maskBoxes(QWidget *pad);

QImage grab(QWidget *widget);
bool matchesGolden(const QImage &image, const QString &name, QString *message);

} // namespace PadsTest
