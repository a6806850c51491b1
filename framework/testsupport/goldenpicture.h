#pragma once

#include <QString>

class QImage;
class QWidget;

namespace ZebTest {

// Compares a picture with its committed golden with ImageMagick
// ("compare -metric AE"): true when no pixel differs. With
// ZEB_UPDATE_GOLDENS set, the picture becomes the golden instead. On a
// mismatch the picture and the difference stay in outputDir as
// <name>.png and <name>-diff.png, and message says where.
bool matchesGolden(const QImage &image, const QString &golden, const QString &outputDir,
                   QString *message);

// The widget drawn into a picture of its size on white, children included,
// shown or not.
QImage widgetPicture(QWidget &widget);

// The widget as it is drawn, compared like that; on a mismatch the picture
// and the difference stay in a temporary folder that message names.
bool widgetMatchesGolden(QWidget *widget, const QString &golden, QString *message);

} // namespace ZebTest
