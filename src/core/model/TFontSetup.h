#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class TIniFile;

// The font of one report element (title lines, captions, body items, footer).
class TFontSetup {
public:
    QString Name = QStringLiteral("Arial");
    int Size = 0;  // points
    int Color = 0; // Windows colour value 0x00BBGGRR (0 = black), kept as stored files hold it
    bool Bold = false;
    bool Italic = false;

    // Reads the five keys. A size of 0 takes the element's default, found from the section name.
    void LoadFromIni(const TIniFile& ini, const QString& section);
    void SaveToIni(TIniFile& ini, const QString& section) const;

    // Name, size, bold and italic; other styles are cleared.
    void AssignToFont(QFont& font) const;
    void AssignFromFont(const QFont& font, const QColor& color = QColor(Qt::black));
    QColor TextColor() const;
    static int ToColorValue(const QColor& color);

    bool operator==(const TFontSetup& o) const = default;
};
