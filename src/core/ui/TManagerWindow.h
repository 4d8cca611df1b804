#pragma once

#include <QWidget>

class TDatabase;

// What the main window needs of a manager window, whatever kind it is: the manager windows
// themselves are built on the base entry window a floor above.
class TManagerWindow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Opens the window's data; false when it could not be opened.
    virtual bool Start() = 0;
    // The navigation bar's tasks.
    virtual void Insert() = 0;
    virtual void Find() = 0;
    // The key under which the window's placement is kept.
    virtual QString PlacementKey() const = 0;
    // Where saved filters are kept; given before Start.
    virtual void SetFiltersDatabase(TDatabase* database) = 0;
    // A manager whose drop-downs hold selection lists copies them back into the program-wide
    // lists before those are edited, and reloads them afterwards.
    virtual void StoreSelectionLists() {}
    virtual void LoadSelectionLists() {}
    // The window became the active one again: what other windows changed meanwhile is shown.
    virtual void Activated() {}
};
