/*
 * Draws the program's picture in code and shows it either as a borderless start-up window or as a
 * modal About box. One constructor serves both: it lays the drawn pixmap and a version label in a
 * window of fixed size. For start-up, ShowSplash creates the form, gets it painted before the main
 * event loop runs and starts a clock; HideSplash measures against that clock, so it has an effect
 * only after ShowSplash.
 */
#include "core/ui/TSplashForm.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

TSplashForm::TSplashForm(const QString& programTitle, const QString& programVersion, bool asAbout,
                         QWidget* parent)
    : QDialog(parent) {
    if (asAbout) {
        setWindowTitle(QStringLiteral("About ") + programTitle);
        setModal(true);
    } else {
        setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    }
    setObjectName(QStringLiteral("TSplashForm"));
    auto* picture = new QLabel(this);
    picture->setPixmap(Picture(programTitle));
    picture->setGeometry(0, 0, PictureWidth, PictureHeight);
    setFixedSize(PictureWidth, PictureHeight);

    // Created after the picture label, so it stacks above it; the transparent background lets the
    // drawing show through.
    m_version = new QLabel(QStringLiteral("Version ") + programVersion, this);
    m_version->setObjectName(QStringLiteral("lblVersion"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    m_version->setFont(font);
    m_version->setStyleSheet(QStringLiteral("color: maroon; background: transparent;"));
    // The label is in no layout, so it has to take its size from the text and font set above.
    m_version->adjustSize();
    m_version->move(24, PictureHeight - 30);
}

QPixmap TSplashForm::Picture(const QString& programTitle) {
    QPixmap pixmap(PictureWidth, PictureHeight);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, PictureHeight);
    sky.setColorAt(0.0, QColor(0xFB, 0xF4, 0xE4));
    sky.setColorAt(1.0, QColor(0xE8, 0xD5, 0xB0));
    // A new pixmap has undefined content, so the gradient must cover all of it before anything
    // else is drawn.
    p.fillRect(pixmap.rect(), sky);

    // A simple meeting-house: roof, walls, door and a small tower.
    const QColor wall(0x7A, 0x1F, 0x1F);
    p.setPen(Qt::NoPen);
    p.setBrush(wall);
    QPainterPath house;
    // The house is centred on x = 130: the walls run from 75 to 185, the tower and door from 118
    // to 142. Moving one part means moving them all.
    house.moveTo(60, 200);
    house.lineTo(130, 140);
    house.lineTo(200, 200);
    house.closeSubpath();
    p.drawPath(house);
    p.drawRect(75, 200, 110, 70);
    p.drawRect(118, 95, 24, 50);
    p.drawRect(127, 70, 6, 30);
    p.drawRect(120, 78, 20, 6);
    p.setBrush(QColor(0xFB, 0xF4, 0xE4));
    p.drawRoundedRect(118, 228, 24, 42, 10, 10);
    p.drawEllipse(QPointF(130, 178), 9, 9);

    QFont title(QStringLiteral("DejaVu Serif"));
    title.setPixelSize(64);
    title.setBold(true);
    p.setFont(title);
    p.setPen(wall);
    p.drawText(QRect(230, 95, 320, 90), Qt::AlignLeft | Qt::AlignVCenter, programTitle);
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(17);
    p.setFont(sub);
    p.setPen(QColor(0x4A, 0x3A, 0x2A));
    p.drawText(QRect(232, 180, 320, 60), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("People, households, groups and gifts\nof a congregation"));
    p.setPen(QPen(wall, 2));
    p.drawLine(232, 178, 530, 178);
    return pixmap;
}

void TSplashScreen::ShowSplash(const QString& programTitle, const QString& programVersion) {
    m_form = new TSplashForm(programTitle, programVersion, false);
    m_form->show();
    m_form->raise();
    // The main event loop may not be running yet, so the painting is forced here instead of
    // waiting for a later paint event.
    m_form->repaint();
    QApplication::processEvents();
    m_shown.start();
}

void TSplashScreen::HideSplash() {
    if (!m_form)
        return;
    // The program stays responsive while it waits.
    for (qint64 left = MinimumMs - m_shown.elapsed(); left > 0; left = MinimumMs - m_shown.elapsed()) {
        // With 1200 ms gone, left is 4500 - 1200 = 3300 and the nested loop runs that long. The
        // time is then measured again, so a loop that ends early is followed by another for the
        // rest.
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
    m_form->hide();
    delete m_form;
    // Cleared so that a second call returns at once and ShowSplash can be used again.
    m_form = nullptr;
}
