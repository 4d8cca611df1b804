#pragma once

#include "core/model/TTableFilter.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFilterControl;
struct TFilterItem;

// The filter editor: a tree of conditions (field, operator, value) in groups joined by AND or
// OR, with the filter text below. It edits the conditions of its TFilterControl.
class TFilterEditor : public QWidget {
    Q_OBJECT
public:
    explicit TFilterEditor(QWidget* parent = nullptr);

    TFilterControl* Control() const { return m_control; }
    QTreeWidget* Tree() const { return m_tree; }
    QLabel* FilterTextLabel() const { return m_text; }
    QPushButton* AddConditionButton() const { return m_addCondition; }
    QPushButton* AddGroupButton() const { return m_addGroup; }
    QPushButton* RemoveButton() const { return m_remove; }

    // Adds a condition on the first offered field to the selected group (the outer one when
    // none is selected); returns its row.
    QTreeWidgetItem* AddCondition();
    QTreeWidgetItem* AddGroup();
    void RemoveSelected();
    // Re-reads the conditions from the control.
    void Rebuild();

    enum Column { ColField, ColOperator, ColValue, ColValue2 };

private:
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const TFilterNode& node);
    QWidget* valueEditor(const TFilterItem* item, const QVariant& value);
    // The value typed in a condition's editor; raises EQvError when it cannot be read.
    static QVariant editorValue(const QWidget* editor, const TFilterItem* item);
    TFilterNode readNode(QTreeWidgetItem* row) const;
    void takeOver(bool rebuild);
    QTreeWidgetItem* targetGroup() const;

    TFilterControl* m_control;
    QTreeWidget* m_tree;
    QLabel* m_text;
    QPushButton* m_addCondition;
    QPushButton* m_addGroup;
    QPushButton* m_remove;
    bool m_updating = false;
    bool m_refusing = false; // a refusal is being shown
};
