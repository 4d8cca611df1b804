#pragma once

#include <QString>
#include <QVector>
#include <functional>

class TTable;

// Keeps a row that other rows refer to (a status code that people carry, a fund that gifts
// were given to) from being deleted: the table object refuses the delete, saying how many
// rows refer to it, instead of leaving them pointing at nothing.
class TReferenceCheck {
public:
    struct TReference {
        QString Table; // the table that refers
        QString Field; // its field that holds the key
    };
    // refusal: the message for a number of referring rows.
    static void Attach(TTable& table, const QString& keyField, const QVector<TReference>& references,
                       std::function<QString(qint64)> refusal);
    // How many rows of the referring tables hold the key.
    static qint64 Count(TTable& table, const QVector<TReference>& references, const QVariant& key);
};
