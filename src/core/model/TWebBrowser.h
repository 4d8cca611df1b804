#pragma once

#include <QString>

// Opens web pages in the desktop's browser. Handing a page to the desktop succeeds even when
// no browser is installed (the page then never opens), so a browser is looked for first: the
// BROWSER variable, the desktop's handler for web addresses, or a known browser program.
class TWebBrowser {
public:
    static bool Available();
    // False when there is no browser to open the page in, or the address is no web address.
    static bool Open(const QString& url);
};
