#pragma once

#include "core/model/TLookupList.h"

class TDatabase;

// Finding people by what is typed of their names in the register itself: a box that picks a
// person asks for the people the typed words fit while they are typed, instead of reading the
// whole register first (50,000 people in a large congregation). The words fit as in every
// name box (TLookupList); people of the same name carry what tells them apart
// (TdmPeople::NamesakeDetail).
class TPeopleFinder {
public:
    // The people the words fit (words as TLookupList::WordsOf gives them), keyed by MEMBERID and
    // shown by FULLNAME, in the order of the names; no words: everyone. Throws EQvError with
    // the database's message.
    static QVector<TLookupList::TEntry> Find(TDatabase& db, const QStringList& words);
    // A person's full name; empty for nobody.
    static QString NameOf(TDatabase& db, const QVariant& memberId);
    // Makes the list find people this way. A register that cannot be read finds nobody.
    static void Attach(TLookupList& list, TDatabase& db);
};
