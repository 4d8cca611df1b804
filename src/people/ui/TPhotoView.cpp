#include "people/ui/TPhotoView.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

TPhotoView::TPhotoView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setMinimumSize(120, 120);
}

bool TPhotoView::SetPictureFile(const QString& fileName) {
    m_picture = QImage();
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile()) {
        QImageReader reader(fileName);
        reader.setAutoTransform(true);
        m_picture = reader.read();
        if (!m_picture.isNull() && m_picture.format() != QImage::Format_RGB32 &&
            m_picture.format() != QImage::Format_ARGB32_Premultiplied)
            m_picture = m_picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    update();
    return !m_picture.isNull();
}

QRect TPhotoView::FitPicture(const QSize& area, const QSize& picture) {
    if (area.isEmpty() || picture.isEmpty())
        return QRect(QPoint(0, 0), area);
    const qint64 aw = area.width(), ah = area.height(), pw = picture.width(), ph = picture.height();
    // The area is relatively wider than the picture: the height decides.
    if (aw * ph > pw * ah) {
        const int w = static_cast<int>(ah * pw / ph);
        return QRect(static_cast<int>((aw - w) / 2), 0, w, static_cast<int>(ah));
    }
    const int h = static_cast<int>(aw * ph / pw);
    return QRect(0, static_cast<int>((ah - h) / 2), static_cast<int>(aw), h);
}

void TPhotoView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    if (m_picture.isNull())
        return; // the empty placeholder: the background alone
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(FitPicture(size(), m_picture.size()), m_picture);
}
