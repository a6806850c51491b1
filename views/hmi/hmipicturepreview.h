#pragma once

#include <QPixmap>
#include <QScrollArea>

class PictureLabel;

// The picture dialog's preview: the picture at its natural size, centred,
// with scroll bars when it is larger than the area.
class PicturePreview : public QScrollArea
{
    Q_OBJECT

public:
    explicit PicturePreview(QWidget *parent = nullptr);

    void setPixmap(const QPixmap &pixmap);

private:
    PictureLabel *m_label;
};
