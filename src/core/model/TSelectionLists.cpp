#include "core/model/TSelectionLists.h"

#include "core/model/TIniFile.h"
#include "core/model/TSGlobal.h"

#include <QVector>

void ReadList(const TIniFile& ini, const QString& section, QStringList& list) {
    list.clear();
    const int count = ini.ReadInteger(section, QStringLiteral("Count"), 100);
    for (int i = 0; i < count; ++i) {
        const QString entry = ini.ReadString(section, QString::number(i));
        if (!entry.isEmpty())
            list << entry;
    }
}

void WriteList(TIniFile& ini, const QString& section, const QStringList& list) {
    ini.EraseSection(section);
    ini.WriteInteger(section, QStringLiteral("Count"), static_cast<int>(list.size()));
    for (int i = 0; i < list.size(); ++i)
        ini.WriteString(section, QString::number(i), list[i]);
}

void ReadDefaultList(const QString& programFolder, const QString& section, QStringList& list) {
    if (!list.isEmpty())
        return;
    TIniFile defaults(JoinPath(programFolder, QStringLiteral("defaults.ini")));
    if (!defaults.Load())
        return;
    ReadList(defaults, section, list);
}

const QVector<TSelectionLists::ListInfo>& TSelectionLists::All() {
    using L = TSelectionLists;
    static const QVector<ListInfo> lists = {
        {"Titles", &L::Titles, true},
        {"MaritalStatus", &L::MaritalStatus, true},
        {"HouseholdRelationships", &L::HouseholdRelationships, true},
        {"Cities", &L::Cities, false},
        {"States", &L::States, false},
        {"PostalCodes", &L::PostalCodes, false},
        {"Countries", &L::Countries, false},
        {"CellTypes", &L::CellTypes, true},
        {"CellLocations", &L::CellLocations, false},
        {"VisitTypes", &L::VisitTypes, true},
        {"VisitLocations", &L::VisitLocations, true},
        {"MeetingDescriptions", &L::MeetingDescriptions, false},
        {"LibraryMedia", &L::LibraryMedia, true},
        {"LibraryCategories", &L::LibraryCategories, true},
        {"EquippingNames", &L::EquippingNames, false},
        {"EquippingLocations", &L::EquippingLocations, false},
        {"SessionTitles", &L::SessionTitles, false},
        {"SessionLocations", &L::SessionLocations, false},
        {"EquipAttendeeRoles", &L::EquipAttendeeRoles, false},
        {"ActivityRoles", &L::ActivityRoles, false},
    };
    return lists;
}

QStringList* TSelectionLists::ByName(const QString& section) {
    for (const ListInfo& info : All())
        if (section.compare(QLatin1String(info.section), Qt::CaseInsensitive) == 0)
            return &(this->*info.member);
    return nullptr;
}

const QStringList* TSelectionLists::ByName(const QString& section) const {
    return const_cast<TSelectionLists*>(this)->ByName(section);
}
