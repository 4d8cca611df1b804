/*
 * Carries a report font between an ini section, a QFont and a packed colour number. A size of 0 or
 * less never reaches a QFont: loading tries a default by section name, and AssignToFont falls back
 * to 10 points. Colour travels apart from the QFont, through TextColor and ToColorValue.
 */
#include "core/model/TFontSetup.h"

#include "core/model/TIniFile.h"

void TFontSetup::LoadFromIni(const TIniFile& ini, const QString& section) {
    Name = ini.ReadString(section, QStringLiteral("Name"), QStringLiteral("Arial"));
    Size = ini.ReadInteger(section, QStringLiteral("Size"), 0);
    Color = ini.ReadInteger(section, QStringLiteral("Color"), 0);
    Bold = ini.ReadBool(section, QStringLiteral("Bold"), false);
    Italic = ini.ReadBool(section, QStringLiteral("Italic"), false);
    if (Size != 0)
        return;
    struct ElementDefault {
        const char* part;
        int size;
        bool bold;
    };
    static const ElementDefault defaults[] = {
        {"Title1", 14, true}, {"Title2", 12, true}, {"Caption", 10, true},
        {"Item", 10, false},  {"Footer", 8, false},
    };
    // The first part found in the section name wins, and its bold replaces the stored one. Without
    // a match Size stays 0.
    for (const ElementDefault& d : defaults)
        if (section.contains(QLatin1String(d.part), Qt::CaseInsensitive)) {
            Size = d.size;
            Bold = d.bold;
            return;
        }
}

void TFontSetup::SaveToIni(TIniFile& ini, const QString& section) const {
    ini.WriteString(section, QStringLiteral("Name"), Name);
    ini.WriteInteger(section, QStringLiteral("Size"), Size);
    ini.WriteInteger(section, QStringLiteral("Color"), Color);
    ini.WriteBool(section, QStringLiteral("Bold"), Bold);
    ini.WriteBool(section, QStringLiteral("Italic"), Italic);
}

void TFontSetup::AssignToFont(QFont& font) const {
    font = QFont(Name);
    font.setPointSize(Size > 0 ? Size : 10);
    font.setBold(Bold);
    font.setItalic(Italic);
    font.setUnderline(false);
    font.setStrikeOut(false);
}

void TFontSetup::AssignFromFont(const QFont& font, const QColor& color) {
    Name = font.family();
    // A font sized in pixels reports -1 both ways, so Size becomes -1 and AssignToFont later uses
    // 10 points.
    Size = font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
    Bold = font.bold();
    Italic = font.italic();
    Color = ToColorValue(color);
}

QColor TFontSetup::TextColor() const {
    // Red sits in the lowest byte: 255 gives pure red, 0xFF0000 pure blue.
    return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

int TFontSetup::ToColorValue(const QColor& color) {
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}
