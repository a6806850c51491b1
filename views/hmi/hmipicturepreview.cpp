#include "hmipicturepreview.h"

#include "hmipicturelabel.h"

PicturePreview::PicturePreview(QWidget *parent)
    : QScrollArea(parent)
    , m_label(new PictureLabel(this))
{
    m_label->setBackgroundRole(QPalette::Base);
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_label->setScaledContents(true);
    // Shown once setPixmap hands it to the area.
    m_label->hide();
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
}

void PicturePreview::setPixmap(const QPixmap &pixmap)
{
    // The area takes the label with the first picture; later calls find it
    // there already.
    setWidget(m_label);
    m_label->setPixmap(pixmap);
    m_label->adjustSize();
    // "---" has no picture: no scrap of checkerboard either.
    m_label->setVisible(!pixmap.isNull());
}
