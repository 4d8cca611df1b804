#pragma once

#include <QString>
#include <QVector>
#include <functional>

class TDatabase;

// "Rebuild Data Files": every table is checked and its indexes rebuilt (repair), then its
// statistics refreshed (optimise); the last table of each database file also compacts the
// file. The list stops at the first error, whose message is thrown; tables handled before
// it stay repaired.
class TRebuildDataFiles {
public:
    struct Entry {
        QString Label;
        QString Table;
    };
    static const QVector<Entry>& Entries();

    // The saved-filters table lives in its own database file.
    TRebuildDataFiles(TDatabase& dataset, TDatabase& filters) : m_dataset(dataset), m_filters(&filters) {}
    // Without the saved-filters database its entry is left out.
    explicit TRebuildDataFiles(TDatabase& dataset) : m_dataset(dataset), m_filters(nullptr) {}

    // text: "Rebuilding Users..." and the like; percent 0..100 of the current step.
    using TProgress = std::function<void(const QString& text, int percent)>;
    void Run(const TProgress& progress);

private:
    TDatabase& m_dataset;
    TDatabase* m_filters;
};
