#pragma once

#include <QString>
#include <QVector>
#include <functional>
#include <initializer_list>

class QAction;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QWidget;
class TTSBaseEntry2;
class TTableGrid;

// Pieces both group managers are built of: buttons with their hints, the toolbar's Print list,
// and the grids' "View in People Manager".
class TManagerParts {
public:
    static QPushButton* Button(const QString& caption, const QString& name, const QString& hint,
                               QWidget* parent);
    // The buttons under a grid, in a row from the left.
    static QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);
    // Makes the toolbar's Print button a list of the given commands; the window's Print (and
    // Ctrl+R) pops it up.
    static QMenu* PrintList(TTSBaseEntry2* window, const QVector<QAction*>& commands);
    // A context-menu command on the grid that runs view.
    static QAction* ViewInPeopleManager(TTableGrid* grid, const std::function<void()>& view);
};
