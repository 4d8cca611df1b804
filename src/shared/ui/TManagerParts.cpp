/*
 * Builds small pieces that windows with grids and toolbars share: a button row, a print menu and a
 * grid command. The menu and the command are owned by the window or grid they are made for.
 */
#include "shared/ui/TManagerParts.h"

#include "shared/ui/TTSBaseEntry2.h"
#include "shared/ui/TTableGrid.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

// The row has no parent; it belongs to the layout the caller adds it to. The stretch at the end
// keeps the buttons to the left.
QHBoxLayout* TManagerParts::ButtonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    for (QPushButton* b : buttons)
        row->addWidget(b);
    row->addStretch(1);
    return row;
}

QMenu* TManagerParts::PrintList(TTSBaseEntry2* window, const QVector<QAction*>& commands) {
    auto* menu = new QMenu(window);
    menu->setObjectName(QStringLiteral("mnPrint"));
    for (QAction* a : commands)
        menu->addAction(a);
    // The button is found only if the print action is on the toolbar; the menu is returned either
    // way. InstantPopup makes a click open the menu instead of triggering the action.
    if (auto* print = qobject_cast<QToolButton*>(
            window->ToolBar()->widgetForAction(window->Action(TTSBaseEntry2::bbPrint)))) {
        print->setMenu(menu);
        print->setPopupMode(QToolButton::InstantPopup);
    }
    return menu;
}

QAction* TManagerParts::ViewInPeopleManager(TTableGrid* grid, const std::function<void()>& view) {
    // With this policy a right click lists the grid's own actions, so adding the action is enough
    // to show it.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* a = new QAction(QCoreApplication::translate("TManagerParts", "View in &People Manager"), grid);
    a->setObjectName(QStringLiteral("acViewInPeopleManager"));
    // Having the grid as context ends the connection when the grid is destroyed.
    QObject::connect(a, &QAction::triggered, grid, view);
    grid->addAction(a);
    return a;
}
