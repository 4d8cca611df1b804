#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class TIniFile;

// List sections of a settings file: "Count" holds the number of entries, keys "0", "1", …
// hold them in order.
void ReadList(const TIniFile& ini, const QString& section, QStringList& list);
void WriteList(TIniFile& ini, const QString& section, const QStringList& list);
// Fills an empty list from the same section of "defaults.ini" in the program folder.
void ReadDefaultList(const QString& programFolder, const QString& section, QStringList& list);

// The program-wide entries of the drop-down lists, one member per section of the settings file.
struct TSelectionLists {
    QStringList Titles;
    QStringList MaritalStatus;
    QStringList HouseholdRelationships;
    QStringList Cities;
    QStringList States;
    QStringList PostalCodes;
    QStringList Countries;
    QStringList CellTypes;
    QStringList CellLocations;
    QStringList VisitTypes;
    QStringList VisitLocations;
    QStringList MeetingDescriptions;
    QStringList LibraryMedia;
    QStringList LibraryCategories;
    QStringList EquippingNames;
    QStringList EquippingLocations;
    QStringList SessionTitles;
    QStringList SessionLocations;
    QStringList EquipAttendeeRoles;
    QStringList ActivityRoles;

    struct ListInfo {
        const char* section;
        QStringList TSelectionLists::*member;
        bool hasDefaults; // filled from "defaults.ini" when empty
        // The list's name in the Selection Lists dialog, untranslated; Caption() translates it.
        const char* caption;
        // Whether the dialog offers the list (one it does not is kept by its window alone).
        bool offered = true;

        QString Caption() const;
    };
    // Every list, in the order the Selection Lists dialog offers them (and the settings file
    // holds them).
    static const QVector<ListInfo>& All();
};
