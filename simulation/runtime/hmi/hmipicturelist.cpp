/*
 * Loads numbered PNG pictures from a container file on demand and keeps the decoded ones.
 * m_numbers and m_pictures run in parallel, so a change to one must be made to the other.
 */
#include "hmipicturelist.h"

#include "containerfile.h"
#include "hmireadimage.h"

namespace HmiLib2 {

void HmiPictureList::setFileName(const QString &fileName)
{
    clear();
    m_fileName = fileName;
}

void HmiPictureList::clear()
{
    m_numbers.clear();
    m_pictures.clear();
}

// The reference may end with the next load, clear or file change. A failed load is not kept, so
// the next call reads the file again.
const QPixmap &HmiPictureList::pixmap(int n)
{
    // A hit leaves the order alone: the picture dropped at the limit is the one loaded longest
    // ago.
    const int cached = m_numbers.indexOf(n);
    if (cached >= 0)
        return m_pictures.at(cached);

    QByteArray bytes;
    {
        ContainerFile file(m_fileName);
        if (!file.open(QIODevice::ReadOnly) || !file.openElement(QStringLiteral("%1.png").arg(n)))
            return m_empty;
        bytes = file.readElement();
        file.closeElement();
        file.close();
    }
    const QImage image = hmiReadImage(bytes, "PNG");
    if (image.isNull())
        return m_empty;

    if (m_numbers.size() >= Capacity) {
        m_numbers.removeLast();
        m_pictures.removeLast();
    }
    m_numbers.prepend(n);
    m_pictures.prepend(QPixmap::fromImage(image));
    return m_pictures.first();
}

namespace {
HmiPictureList *g_pictureList = nullptr;
}

HmiPictureList *HmiPictureList::instance()
{
    return g_pictureList;
}

void HmiPictureList::setInstance(HmiPictureList *list)
{
    g_pictureList = list;
}

} // namespace HmiLib2
