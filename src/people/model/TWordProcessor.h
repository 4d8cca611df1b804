#pragma once

#include <QString>
#include <QStringList>

// Starts the desktop's word processor (the program it opens text documents with) so that the
// user can use a mail-merge data file as the data source of a letter.
class TWordProcessor {
public:
    // The command line of a desktop entry's Exec value, its field codes dropped ("%U", "%f"),
    // "%%" read as "%". Empty when the value is empty.
    static QStringList CommandLine(const QString& exec);
    // The desktop entry the desktop names for text documents ("writer.desktop"); empty when none.
    static QString DesktopEntry();
    // Starts the word processor with no document. False with the reason in error when there is
    // none or it did not start.
    static bool Launch(QString* error);
};
