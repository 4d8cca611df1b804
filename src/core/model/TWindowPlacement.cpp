/*
 * Keeps a window's position, show command and pixel density as text values in the registry. Write
 * stores each position both under a plain name and under one with the screen size; Read prefers
 * the value for the given size and falls back to the plain one, which holds whatever was written
 * last.
 */
#include "core/model/TWindowPlacement.h"

#include "core/model/TRegistry.h"

#include <QStringList>
#include <QVector>

namespace {

// Gives at least four numbers, so callers can index 0 to 3 unchecked. A piece that is no number
// becomes 0 and missing ones are added as 0: "10,x,30" gives 10, 0, 30, 0.
QVector<int> splitNumbers(const QString& text) {
    QVector<int> numbers;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int n = piece.trimmed().toInt(&ok);
        numbers << (ok ? n : 0);
    }
    while (numbers.size() < 4)
        numbers << 0;
    return numbers;
}

QString joinNumbers(int a, int b, int c, int d) {
    return QStringLiteral("%1,%2,%3,%4").arg(a).arg(b).arg(c).arg(d);
}

// The value stored for this screen size, else the one without a size.
bool readPosition(const TRegistry& reg, const QString& name, const QString& suffix, QVector<int>& out) {
    QString key = name + suffix;
    if (!reg.ValueExists(key)) {
        key = name;
        if (!reg.ValueExists(key))
            return false;
    }
    out = splitNumbers(reg.ReadString(key));
    return true;
}

} // namespace

// Right and bottom lie just past the rectangle: left 100 and width 300 give 400, where
// QRect::right() would give 399.
void TWindowPlacement::SetNormalRect(const QRect& r) {
    NormLeft = r.left();
    NormTop = r.top();
    NormRight = r.left() + r.width();
    NormBottom = r.top() + r.height();
}

TWindowPlacement::WindowState TWindowPlacement::StateForShowCmd(int showCmd) {
    switch (showCmd) {
    case 1:
    case 5:
    case 9:
        return StateNormal;
    case 2:
    case 6:
    case 7:
        return StateMinimized;
    case 3:
        return StateMaximized;
    default:
        return StateUnchanged;
    }
}

QString TWindowPlacement::ScreenSuffix(const QSize& screen) {
    return QStringLiteral("(%1x%2)").arg(screen.width()).arg(screen.height());
}

// False does not mean that nothing was read: the fields are filled even if the stored pixel
// density differs from the current one. positionFound, which may be null, tells that case from no
// stored position. Positions not found keep their former values.
bool TWindowPlacement::Read(const TRegistry& reg, const QSize& screen, int currentPixelsPerInch,
                            bool* positionFound) {
    const QString suffix = ScreenSuffix(screen);
    Flags = reg.ReadString(QStringLiteral("Flags")).toInt();
    bool found = false;
    QVector<int> n;
    if (readPosition(reg, QStringLiteral("MinMaxPos"), suffix, n)) {
        found = true;
        MinPosition = QPoint(n[0], n[1]);
        MaxPosition = QPoint(n[2], n[3]);
    }
    if (readPosition(reg, QStringLiteral("NormPos"), suffix, n)) {
        found = true;
        NormLeft = n[0];
        NormTop = n[1];
        NormRight = n[2];
        NormBottom = n[3];
    }
    bool ok = false;
    PixelsPerInch = reg.ReadString(QStringLiteral("PixelsPerInch")).toInt(&ok);
    // A missing or unreadable density counts as the current one, so it does not by itself make the
    // result false.
    if (!ok)
        PixelsPerInch = currentPixelsPerInch;
    ShowCmd = reg.ReadString(QStringLiteral("ShowCmd")).toInt(&ok);
    if (!ok)
        ShowCmd = ShowNormal;
    if (positionFound)
        *positionFound = found;
    return found && PixelsPerInch == currentPixelsPerInch;
}

void TWindowPlacement::Write(TRegistry& reg, const QSize& screen) const {
    const QString suffix = ScreenSuffix(screen);
    const QString minMax = joinNumbers(MinPosition.x(), MinPosition.y(), MaxPosition.x(), MaxPosition.y());
    const QString norm = joinNumbers(NormLeft, NormTop, NormRight, NormBottom);
    reg.WriteString(QStringLiteral("Flags"), QString::number(Flags));
    reg.WriteString(QStringLiteral("ShowCmd"), QString::number(ShowCmd));
    reg.WriteString(QStringLiteral("PixelsPerInch"), QString::number(PixelsPerInch));
    reg.WriteString(QStringLiteral("MinMaxPos"), minMax);
    reg.WriteString(QStringLiteral("MinMaxPos") + suffix, minMax);
    reg.WriteString(QStringLiteral("NormPos"), norm);
    reg.WriteString(QStringLiteral("NormPos") + suffix, norm);
    reg.Sync();
}
