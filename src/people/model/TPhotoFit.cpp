/*
 * Fits pictures into areas and draws them there. FitPicture does the arithmetic for the other
 * methods: LoadPicture uses it to decode a large file at the size it will be shown, and Paint uses
 * it to place the picture or the placeholder. FitIntoBitmap runs Paint on a bitmap of its own. A
 * picture that cannot be read travels as a null image, which Paint turns into the grey square.
 */
#include "people/model/TPhotoFit.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

QRect TPhotoFit::FitPicture(const QSize& area, const QSize& picture) {
    if (area.isEmpty() || picture.isEmpty())
        return QRect(QPoint(0, 0), area);
    const qint64 aw = area.width(), ah = area.height(), pw = picture.width(), ph = picture.height();
    // The area is relatively wider than the picture: the height decides.
    if (aw * ph > pw * ah) {
        // An area of 300 by 200 and a picture of 4000 by 3000 give 900000 > 800000, so the width
        // is 200 * 4000 / 3000 = 266 and the left offset 17.
        const int w = static_cast<int>(ah * pw / ph);
        return QRect(static_cast<int>((aw - w) / 2), 0, w, static_cast<int>(ah));
    }
    const int h = static_cast<int>(aw * ph / pw);
    return QRect(0, static_cast<int>((ah - h) / 2), static_cast<int>(aw), h);
}

QImage TPhotoFit::LoadPicture(const QString& fileName, const QSize& fitInto) {
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return QImage();
    QImageReader reader(fileName);
    reader.setAutoTransform(true);
    if (!fitInto.isEmpty()) {
        // The stored size is before the picture is turned upright; a quarter turn swaps it.
        QSize stored = reader.size();
        // Both quarter turns carry this flag, since a turn by 270 degrees is made of it together
        // with the mirror and flip flags.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize upright = turned ? stored.transposed() : stored;
        if (!upright.isEmpty()) {
            const QSize shown = FitPicture(fitInto, upright).size();
            // The decoder scales before it turns, so the size goes to it in the stored
            // orientation. A picture that would not shrink both ways is read in full.
            if (shown.width() < upright.width() && shown.height() < upright.height() && !shown.isEmpty())
                reader.setScaledSize(turned ? shown.transposed() : shown);
        }
    }
    QImage picture = reader.read();
    if (!picture.isNull() && picture.format() != QImage::Format_RGB32 &&
        picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                    : QImage::Format_RGB32);
    return picture;
}

void TPhotoFit::Paint(QPainter& painter, const QRect& area, const QImage& picture, const QColor& background) {
    painter.fillRect(area, background);
    if (area.isEmpty())
        return;
    if (picture.isNull()) {
        // A picture of one pixel, fitted like any other: a grey square in the middle.
        painter.fillRect(FitPicture(area.size(), QSize(1, 1)).translated(area.topLeft()), PlaceholderColor());
        return;
    }
    const QRect target = FitPicture(area.size(), picture.size()).translated(area.topLeft());
    if (target.width() < picture.width() && target.height() < picture.height()) {
        // Shrinking averages the pixels (a stretch on the painter would only sample them).
        painter.drawImage(target.topLeft(),
                          picture.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    painter.restore();
}

QImage TPhotoFit::FitIntoBitmap(const QImage& picture, const QSize& size, const QColor& background) {
    // A bitmap without pixels could not be painted on, so an empty size becomes at least 1 by 1.
    QImage bitmap(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter painter(&bitmap);
    Paint(painter, bitmap.rect(), picture, background);
    painter.end();
    return bitmap;
}
