#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

// A picture area: the picture in a file, scaled to fit and centred with its proportions kept,
// on the area's background, as TPhotoFit draws it everywhere. Without a readable file it shows
// the placeholder.
class TPhotoView : public QWidget {
    Q_OBJECT
public:
    explicit TPhotoView(QWidget* parent = nullptr);

    // Loads the picture; false (and the placeholder) when there is no readable picture there.
    bool SetPictureFile(const QString& fileName);
    bool HasPicture() const { return !m_picture.isNull(); }
    const QImage& Picture() const { return m_picture; }

    // Where a picture of the given size is drawn in an area (TPhotoFit::FitPicture).
    static QRect FitPicture(const QSize& area, const QSize& picture);

    QSize sizeHint() const override { return {240, 240}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};
