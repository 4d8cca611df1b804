#pragma once

#include "core/model/TFontSetup.h"

class TIniFile;

// The program-wide report setup: default page margins and the fonts of the five report
// elements. Margins are in inches, or centimetres while "UseMetric" is on.
class TReportSetup {
public:
    double LeftMargin = 0.5;
    double RightMargin = 0.5;
    double TopMargin = 0.5;
    double BottomMargin = 0.5;
    TFontSetup Title1;
    TFontSetup Title2;
    TFontSetup Caption;
    TFontSetup Item;
    TFontSetup Footer;

    TReportSetup();

    void LoadFromIni(const TIniFile& ini);
    void SaveToIni(TIniFile& ini) const;

    bool operator==(const TReportSetup& o) const = default;

    static constexpr const char* MarginSection = "DefaultReport";
};
