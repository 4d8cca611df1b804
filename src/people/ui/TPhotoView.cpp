/*
 * Shows one picture, which SetPictureFile replaces and paintEvent draws through TPhotoFit on each
 * repaint.
 */
#include "people/ui/TPhotoView.h"

#include "people/model/TPhotoFit.h"

#include <QPainter>

TPhotoView::TPhotoView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setMinimumSize(120, 120);
}

bool TPhotoView::SetPictureFile(const QString& fileName) {
    // A failed load also replaces the earlier picture, so the view does not go on showing the old
    // one.
    m_picture = TPhotoFit::LoadPicture(fileName);
    update();
    return !m_picture.isNull();
}

QRect TPhotoView::FitPicture(const QSize& area, const QSize& picture) {
    return TPhotoFit::FitPicture(area, picture);
}

void TPhotoView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    TPhotoFit::Paint(p, rect(), m_picture, palette().color(QPalette::Base));
}
