#pragma once

#include "core/model/EQvError.h"

#include <QCoreApplication>
#include <QStringList>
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
    // The message with the values the other saved, one "Label: now "value"" per line, for
    // places that can only show a message.
    QString Summary() const {
        QStringList lines{Message()};
        for (const TDifference& d : m_differences)
            lines << QCoreApplication::translate("EQvRecordChanged", "%1: now \"%2\"").arg(d.Label, d.Theirs);
        return lines.join(QLatin1Char('\n'));
    }

private:
    QVector<TDifference> m_differences;
};
