#pragma once

#include "core/model/TCurrency.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <functional>

class TQVDataset;
class TQVGlobals;

// Fills an opened, empty dataset with a made-up congregation: households and their members,
// small groups meeting weekly with their attendance, activities with members, meetings and
// attendance, pastoral visits, equipping events with sessions and attendees, library items
// and loans, funds, several years of posted gifts and one batch not yet posted. The same seed
// (and the same day) always gives the same congregation.
//
// Small tables are filled through the modules' table objects, so their rules (defaults,
// numbering, stamps) run as they do for a user; the large ones are written in bulk with the
// values those rules would give (names composed by the people module, the same stamps).
// Everything is written in one transaction: a failure leaves the dataset as it was.
class TCongregationGenerator {
public:
    enum class TSize { Sample, Large };
    struct TOptions {
        TSize Size = TSize::Sample;
        quint32 Seed = DefaultSeed;
        QDate Today; // the day the history ends; the current date when invalid
    };
    struct TResult {
        QMap<QString, qint64> Rows; // rows per table after filling
        TCurrency PostedTotal;
        TCurrency UnpostedTotal;
        qint64 PostedGifts = 0;
    };
    using TProgress = std::function<void(const QString& step)>;

    // The dataset must be open with all its modules.
    TCongregationGenerator(TQVDataset& dataset, TQVGlobals& globals);

    // Throws EQvError when the dataset already holds people or a module is missing.
    TResult Generate(const TOptions& options, const TProgress& progress = {});

    // "sample" or "large" (any case).
    static bool ParseSize(const QString& text, TSize& size);
    // Whether the folder's database holds at least one person; looks without changing anything.
    static bool FolderHoldsPeople(const QString& folder);

    static constexpr quint32 DefaultSeed = 20261216;

private:
    struct TState; // what one run has made so far

    void makeCodesAndFunds(TState& s);
    void makePeople(TState& s);
    void makeSmallGroups(TState& s);
    void makeActivities(TState& s);
    void makeVisits(TState& s);
    void makeEquipping(TState& s);
    void makeLibrary(TState& s);
    void makeGifts(TState& s);

    TQVDataset& m_dataset;
    TQVGlobals& m_g;
};
