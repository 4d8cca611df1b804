#pragma once

#include "core/model/EQvError.h"

#include <QVector>

// A save refused because another user (another program on the dataset) changed the record
// since it was read: nothing was written, the edit stays open, and the user decides whether
// to take the other's values or to save over them.
class EQvRecordChanged : public EQvError {
public:
    struct TDifference {
        QString Label;
        QString Theirs; // the value stored now
        QString Yours;  // the value being saved
    };

    EQvRecordChanged(const QString& message, QVector<TDifference> differences)
        : EQvError(message), m_differences(std::move(differences)) {}
    const QVector<TDifference>& Differences() const { return m_differences; }

private:
    QVector<TDifference> m_differences;
};
