#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class TRegistry;

// A window's stored placement: the values "Flags", "ShowCmd", "PixelsPerInch", "MinMaxPos"
// and "NormPos" (the last two also under a name with the screen size appended).
struct TWindowPlacement {
    enum ShowCmdValue { ShowNormal = 1, ShowMinimized = 2, ShowMaximized = 3 };
    enum WindowState { StateNormal, StateMinimized, StateMaximized, StateUnchanged };

    int Flags = 0;
    int ShowCmd = ShowNormal;
    int PixelsPerInch = 96;
    QPoint MinPosition{-1, -1};
    QPoint MaxPosition{-1, -1};
    // left, top, right and bottom of the normal position (right and bottom exclusive)
    int NormLeft = 0, NormTop = 0, NormRight = 0, NormBottom = 0;

    QRect NormalRect() const {
        return QRect(QPoint(NormLeft, NormTop), QPoint(NormRight - 1, NormBottom - 1));
    }
    void SetNormalRect(const QRect& r);
    // The window state a stored "ShowCmd" asks for.
    static WindowState StateForShowCmd(int showCmd);

    // "(1920x1080)"
    static QString ScreenSuffix(const QSize& screen);

    // Reads the values. Returns true when the stored position should be applied: at least one
    // position was found and it was stored at the screen's current pixels per inch.
    bool Read(const TRegistry& reg, const QSize& screen, int currentPixelsPerInch,
              bool* positionFound = nullptr);
    void Write(TRegistry& reg, const QSize& screen) const;
};
