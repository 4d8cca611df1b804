/*
 * Loads and saves the default page margins and the element fonts through one settings object. Both
 * directions walk the same elements table, so a font takes part in loading and saving only by
 * having a row there. The section names tie stored settings to their fonts; changing one orphans
 * what users have saved.
 */
#include "core/model/TReportSetup.h"

#include "core/model/TIniFile.h"

namespace {
struct Element {
    const char* section;
    // A pointer to member, so one static table serves any TReportSetup object.
    TFontSetup TReportSetup::*font;
};
const Element elements[] = {
    {"DefaultReportTitle1", &TReportSetup::Title1},   {"DefaultReportTitle2", &TReportSetup::Title2},
    {"DefaultReportCaption", &TReportSetup::Caption}, {"DefaultReportItem", &TReportSetup::Item},
    {"DefaultReportFooter", &TReportSetup::Footer},
};
} // namespace

TReportSetup::TReportSetup() {
    // The element defaults are those an empty settings file gives.
    TIniFile empty;
    // Font defaults therefore live in TFontSetup's own loading and need no second copy here.
    LoadFromIni(empty);
}

void TReportSetup::LoadFromIni(const TIniFile& ini) {
    const QString s = QLatin1String(MarginSection);
    LeftMargin = RightMargin = TopMargin = BottomMargin = 0.5;
    LeftMargin = ini.ReadFloat(s, QStringLiteral("LeftMargin"), 0.5);
    RightMargin = ini.ReadFloat(s, QStringLiteral("RightMargin"), 0.5);
    TopMargin = ini.ReadFloat(s, QStringLiteral("TopMargin"), 0.5);
    BottomMargin = ini.ReadFloat(s, QStringLiteral("BottomMargin"), 0.5);
    for (const Element& e : elements)
        (this->*e.font).LoadFromIni(ini, QLatin1String(e.section));
}

void TReportSetup::SaveToIni(TIniFile& ini) const {
    const QString s = QLatin1String(MarginSection);
    ini.WriteFloat(s, QStringLiteral("LeftMargin"), LeftMargin);
    ini.WriteFloat(s, QStringLiteral("RightMargin"), RightMargin);
    ini.WriteFloat(s, QStringLiteral("TopMargin"), TopMargin);
    ini.WriteFloat(s, QStringLiteral("BottomMargin"), BottomMargin);
    for (const Element& e : elements)
        (this->*e.font).SaveToIni(ini, QLatin1String(e.section));
}
