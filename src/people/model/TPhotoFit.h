#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

// How the program shows a household's or a person's picture in an area, on the screen and on
// paper alike: scaled to fit, centred, its proportions kept, the rest of the area in the
// background colour. Without a readable picture an even grey placeholder stands in its place.
class TPhotoFit {
public:
    // Where a picture of the given size is drawn in an area: as large as fits, centred
    // (the offset is half the space left over, rounded towards zero).
    static QRect FitPicture(const QSize& area, const QSize& picture);

    // The picture in the file, turned upright as the camera recorded it; a null image when no
    // file is there or it holds no picture the program can read. With fitInto, a large picture
    // is decoded no larger than it is shown in an area of that size (a camera's picture for a
    // printed cell), which saves time and memory.
    static QImage LoadPicture(const QString& fileName, const QSize& fitInto = QSize());

    // Fills the area with the background and draws the picture fitted into it, or the
    // placeholder when the picture is null.
    static void Paint(QPainter& painter, const QRect& area, const QImage& picture, const QColor& background);

    // A new opaque bitmap of the given size with the picture fitted into it on a background
    // (white: the paper), or the placeholder.
    static QImage FitIntoBitmap(const QImage& picture, const QSize& size,
                                const QColor& background = Qt::white);

    // The stand-in for a missing picture: a square of this grey, fitted like a picture.
    static QColor PlaceholderColor() { return QColor(0xd8, 0xd8, 0xd8); }
};
