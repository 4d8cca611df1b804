#pragma once

#include <QString>

// Hands web pages, files and folders to the desktop's programs. Handing something to the desktop
// succeeds even when no program is set up for it (it then never opens), so a program is looked
// for first: for web pages the BROWSER variable, the desktop's handler for web addresses, or a
// known browser; for files and folders the desktop's handler for their kind.
class TWebBrowser {
public:
    static bool Available();
    // False when there is no browser to open the page in, or the address is no web address.
    static bool Open(const QString& url);
    // Whether the desktop names a program for a kind of content ("text/plain", "inode/directory",
    // "x-scheme-handler/https").
    static bool HasHandler(const QString& mimeType);
    // Opens a file or folder with the desktop's program for its kind; false when there is none
    // (or the file is not there).
    static bool OpenFile(const QString& path);
};
