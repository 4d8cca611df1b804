#pragma once

#include "people/model/TFamilyInfo.h"

#include <QString>

class ReportCanvas;

// A household's entry in the address list and on the list pages of the photo directory:
//
//     SMITH, John & Mary (Peter Jones, Anna)              555-0100
//        12 Elm St  Riverton OH 45000
//
// The children go onto a line of their own when the first line has no room for them beside
// the phone. An empty line follows each entry.
struct THouseholdEntry {
    QString LastName, Address1, Address2, City, State, Zip, HomePhone;

    // "SMITH, John & Mary"; the last name alone when no adult is known.
    QString NameLine(const TFamilyInfo& info) const;
    // The address parts, each followed by a blank (also the empty ones, so that the columns
    // of a typed list keep their places).
    QString AddressLine() const;
    // Whether the children fit on the first line in the current column and font.
    bool ChildrenOnFirstLine(const ReportCanvas& canvas, const TFamilyInfo& info) const;
    // The printed lines of the entry, without the empty line after it.
    int Lines(const ReportCanvas& canvas, const TFamilyInfo& info) const;
    // Prints the entry at the cursor and the empty line after it.
    void Print(ReportCanvas& canvas, const TFamilyInfo& info) const;

    static constexpr const char* Indent = "   ";
};
