#pragma once

#include "core/model/EQvError.h"

#include <QCoreApplication>

// A data file that cannot be used as it is: empty, not a database of ours, or damaged inside.
// Nothing was changed; the user decides whether to rebuild it or to restore a backup.
class EQvDamagedData : public EQvError {
public:
    // repairable: the file is a database whose damage a rebuild may mend (not an empty file or
    // a file of another kind).
    EQvDamagedData(const QString& file, const QString& reason, bool repairable)
        : EQvError(QCoreApplication::translate("EQvDamagedData", "The data file %1 is damaged (%2).")
                       .arg(file, reason)),
          m_file(file), m_reason(reason), m_repairable(repairable) {}
    // The data file is not there at all, though the folder was a dataset's.
    static EQvDamagedData Missing(const QString& file) { return EQvDamagedData(file); }
    bool IsMissing() const { return m_missing; }
    const QString& File() const { return m_file; }
    const QString& Reason() const { return m_reason; }
    bool Repairable() const { return m_repairable; }

private:
    explicit EQvDamagedData(const QString& file)
        : EQvError(QCoreApplication::translate("EQvDamagedData", "The data file %1 is missing.").arg(file)),
          m_file(file), m_repairable(false), m_missing(true) {}

    QString m_file;
    QString m_reason;
    bool m_repairable;
    bool m_missing = false;
};
