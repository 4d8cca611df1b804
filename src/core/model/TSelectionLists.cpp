/*
 * Moves lists of drop-down entries between string lists and numbered sections of a settings file,
 * and holds the table that ties each section to its member. ReadList and WriteList do the
 * transfer. ReadDefaultList uses ReadList on a second file for a list that is still empty, so it
 * belongs after the normal read. All() lets a caller handle the lists in one loop through member
 * pointers instead of naming them.
 */
#include "core/model/TSelectionLists.h"

#include "core/model/TIniFile.h"
#include "core/model/TSGlobal.h"

#include <QCoreApplication>
#include <QPair>
#include <QVector>

#include <algorithm>

void ReadList(const TIniFile& ini, const QString& section, QStringList& list) {
    // A missing section therefore leaves the list empty rather than with its former entries.
    list.clear();
    // Every numbered entry there is, in the order of its number: a "Count" that is missing,
    // wrong or absurd (a hand-edited file) neither cuts the list short nor makes it look for
    // entries that are not there.
    QVector<QPair<qint64, QString>> entries;
    for (const QString& key : ini.ReadSection(section)) {
        bool number = false;
        const qint64 n = key.toLongLong(&number);
        // This also drops the "Count" key, which is not a number.
        if (!number || n < 0)
            continue;
        const QString entry = ini.ReadString(section, key);
        // Blank entries are left out and the gaps close up: keys 0, 2 and 10 become positions 0, 1
        // and 2.
        if (!entry.isEmpty())
            entries.append({n, entry});
    }
    // Sorted by number, since as text "10" would come before "2". The sort is stable, so keys of
    // equal number such as "1" and "01" stay in the order the section gave them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& e : std::as_const(entries))
        list << e.second;
}

void WriteList(TIniFile& ini, const QString& section, const QStringList& list) {
    // Without this, a list cut from five entries to three would leave keys 3 and 4 behind, and
    // ReadList, which does not go by "Count", would bring them back.
    ini.EraseSection(section);
    ini.WriteInteger(section, QStringLiteral("Count"), static_cast<int>(list.size()));
    for (int i = 0; i < list.size(); ++i)
        ini.WriteString(section, QString::number(i), list[i]);
}

void ReadDefaultList(const QString& programFolder, const QString& section, QStringList& list) {
    // Entries the user already has are neither replaced nor added to.
    if (!list.isEmpty())
        return;
    TIniFile defaults(JoinPath(programFolder, QStringLiteral("defaults.ini")));
    // Without a readable defaults file the list just stays empty; no error is reported.
    if (!defaults.Load())
        return;
    ReadList(defaults, section, list);
}

const QVector<TSelectionLists::ListInfo>& TSelectionLists::All() {
    using L = TSelectionLists;
    // Built once, at the first call. QT_TRANSLATE_NOOP only marks a caption for the translation
    // tools and leaves the text as it is; its context has to match the one Caption() looks up.
    static const QVector<ListInfo> lists = {
        {"Titles", &L::Titles, true, QT_TRANSLATE_NOOP("TSelectionLists", "Title (People)")},
        {"MaritalStatus", &L::MaritalStatus, true,
         QT_TRANSLATE_NOOP("TSelectionLists", "Marital Status (People)")},
        {"HouseholdRelationships", &L::HouseholdRelationships, true,
         QT_TRANSLATE_NOOP("TSelectionLists", "Household Relationship (People)")},
        {"Cities", &L::Cities, false, QT_TRANSLATE_NOOP("TSelectionLists", "City (People)")},
        {"States", &L::States, false, QT_TRANSLATE_NOOP("TSelectionLists", "State (People)")},
        {"PostalCodes", &L::PostalCodes, false, QT_TRANSLATE_NOOP("TSelectionLists", "Postal Code (People)")},
        {"Countries", &L::Countries, false, QT_TRANSLATE_NOOP("TSelectionLists", "Country (People)")},
        {"CellTypes", &L::CellTypes, true, QT_TRANSLATE_NOOP("TSelectionLists", "Type (Small Groups)")},
        {"CellLocations", &L::CellLocations, false,
         QT_TRANSLATE_NOOP("TSelectionLists", "Location (Small Groups)")},
        {"ActivityRoles", &L::ActivityRoles, false,
         QT_TRANSLATE_NOOP("TSelectionLists", "Roles (Activities)")},
        {"MeetingDescriptions", &L::MeetingDescriptions, false,
         QT_TRANSLATE_NOOP("TSelectionLists", "Description (Meetings)")},
        {"EquippingNames", &L::EquippingNames, false,
         QT_TRANSLATE_NOOP("TSelectionLists", "Event Names (Equipping)")},
        {"EquippingLocations", &L::EquippingLocations, false,
         QT_TRANSLATE_NOOP("TSelectionLists", "Event Locations (Equipping)")},
        {"SessionTitles", &L::SessionTitles, false,
         QT_TRANSLATE_NOOP("TSelectionLists", "Session Titles (Equipping)")},
        {"SessionLocations", &L::SessionLocations, false,
         QT_TRANSLATE_NOOP("TSelectionLists", "Session Locations (Equipping)")},
        {"VisitTypes", &L::VisitTypes, true, QT_TRANSLATE_NOOP("TSelectionLists", "Type (Pastoral Care)")},
        {"VisitLocations", &L::VisitLocations, true,
         QT_TRANSLATE_NOOP("TSelectionLists", "Location (Pastoral Care)")},
        {"LibraryCategories", &L::LibraryCategories, true,
         QT_TRANSLATE_NOOP("TSelectionLists", "Category (Library)")},
        {"LibraryMedia", &L::LibraryMedia, true, QT_TRANSLATE_NOOP("TSelectionLists", "Media (Library)")},
        // The roles typed in the Equipping Manager's attendee grid, remembered there: the dialog
        // does not edit them.
        {"EquipAttendeeRoles", &L::EquipAttendeeRoles, false, nullptr, false},
    };
    return lists;
}

QString TSelectionLists::ListInfo::Caption() const {
    // Translated at each call, so the result follows the translators installed at that moment. A
    // list without a caption gives an empty text.
    return caption ? QCoreApplication::translate("TSelectionLists", caption) : QString();
}
