#include "core/model/TSelectionLists.h"

#include "core/model/TIniFile.h"
#include "core/model/TSGlobal.h"

#include <QPair>
#include <QVector>

#include <algorithm>

void ReadList(const TIniFile& ini, const QString& section, QStringList& list) {
    list.clear();
    // Every numbered entry there is, in the order of its number: a "Count" that is missing,
    // wrong or absurd (a hand-edited file) neither cuts the list short nor makes it look for
    // entries that are not there.
    QVector<QPair<qint64, QString>> entries;
    for (const QString& key : ini.ReadSection(section)) {
        bool number = false;
        const qint64 n = key.toLongLong(&number);
        if (!number || n < 0)
            continue;
        const QString entry = ini.ReadString(section, key);
        if (!entry.isEmpty())
            entries.append({n, entry});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& e : std::as_const(entries))
        list << e.second;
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
