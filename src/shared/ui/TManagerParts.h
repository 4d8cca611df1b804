#pragma once

#include <QVector>
#include <functional>
#include <initializer_list>

class QAction;
class QHBoxLayout;
class QMenu;
class QPushButton;
class TTSBaseEntry2;
class TTableGrid;

// Pieces manager windows are built of: the row of buttons under a grid, the toolbar's Print
// list, and the grids' "View in People Manager". (A named button with its hint is NamedButton,
// in core/ui/TDialogButtons.h.)
class TManagerParts {
public:
    // The buttons under a grid, in a row from the left.
    static QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);
    // Makes the toolbar's Print button a list of the given commands; the window's Print (and
    // Ctrl+R) pops it up.
    static QMenu* PrintList(TTSBaseEntry2* window, const QVector<QAction*>& commands);
    // A context-menu command on the grid that runs view.
    static QAction* ViewInPeopleManager(TTableGrid* grid, const std::function<void()>& view);
};
