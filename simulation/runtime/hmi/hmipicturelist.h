#pragma once

#include "hmireadimage.h"

#include <QList>
#include <QPixmap>
#include <QString>

namespace HmiLib2 {

// The pictures of the device project ("%1.png" members beside the HMI
// file), the 16 used last kept decoded, newest first.
class HmiPictureList
{
public:
    static constexpr int Capacity = 16;
    // The editor takes no picture above this size; neither does the display.
    static constexpr int MaximumSide = HmiImageMaximumSide;

    // The display's list, set by the display window; null before.
    static HmiPictureList *instance();
    static void setInstance(HmiPictureList *list);

    void setFileName(const QString &fileName);
    void clear();
    // The empty picture when the member is missing or no usable PNG.
    const QPixmap &pixmap(int n);

    QList<int> cachedNumbers() const { return m_numbers; }

private:
    QString m_fileName;
    QList<int> m_numbers;
    QList<QPixmap> m_pictures;
    QPixmap m_empty;
};

} // namespace HmiLib2
