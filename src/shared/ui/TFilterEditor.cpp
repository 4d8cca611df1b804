/*
 * Shows a filter as a tree of rows and turns the rows back into filter nodes when the user changes
 * them. Rebuild and addNode go from the control's criteria to widgets; readNode and editorValue go
 * the other way, and takeOver hands the result to the control. Between the two the tree holds the
 * working state: kind and negation in item roles, the rest in the boxes set into each row.
 * m_updating keeps the editor's own writes from rebuilding the tree under the user, and m_refusing
 * keeps one unreadable value from raising a second message.
 */
#include "shared/ui/TFilterEditor.h"

#include "core/model/TCurrency.h"
#include "core/model/TTable.h"
#include "shared/model/TFilterControl.h"

#include "core/model/EQvError.h"
#include "shared/ui/TDateBox.h"
#include "shared/ui/TLookupBox.h"
#include "shared/ui/TMoneyBox.h"
#include "shared/ui/TTextBox.h"
#include "shared/ui/TTimeBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int KindRole = Qt::UserRole + 1; // on column 0: 0 condition, 1 group
// No box shows this flag. addNode stores it on the row and readNode returns it, so a negated node
// stays negated when its other parts are edited.
constexpr int NegateRole = Qt::UserRole + 2;
} // namespace

TFilterEditor::TFilterEditor(QWidget* parent) : QWidget(parent), m_control(new TFilterControl(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("FilterTree"));
    m_tree->setColumnCount(4);
    m_tree->setHeaderLabels({QStringLiteral("Field"), QStringLiteral("Condition"), QStringLiteral("Value"),
                             QStringLiteral("And")});
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The field column holds the tree's indentation and a drop-down; its contents' width
    // does not count the drop-down, so it gets room of its own.
    m_tree->header()->setSectionResizeMode(ColField, QHeaderView::Interactive);
    m_tree->setColumnWidth(ColField, 180);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_tree, 1);
    auto* buttons = new QHBoxLayout;
    m_addCondition = new QPushButton(QStringLiteral("Add &Condition"), this);
    m_addCondition->setObjectName(QStringLiteral("btnAddCondition"));
    m_addGroup = new QPushButton(QStringLiteral("Add &Group"), this);
    m_addGroup->setObjectName(QStringLiteral("btnAddGroup"));
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    m_remove->setObjectName(QStringLiteral("btnRemoveItem"));
    buttons->addWidget(m_addCondition);
    buttons->addWidget(m_addGroup);
    buttons->addWidget(m_remove);
    buttons->addStretch();
    layout->addLayout(buttons);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("FilterText"));
    m_text->setWordWrap(true);
    m_text->setFrameShape(QFrame::StyledPanel);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_text);
    connect(m_addCondition, &QPushButton::clicked, this, [this]() { AddCondition(); });
    connect(m_addGroup, &QPushButton::clicked, this, [this]() { AddGroup(); });
    connect(m_remove, &QPushButton::clicked, this, [this]() { RemoveSelected(); });
    // Criteria set from elsewhere need a full rebuild; those that takeOver sets are already in the
    // rows.
    connect(m_control, &TFilterControl::CriteriaChanged, this, [this]() {
        if (!m_updating)
            Rebuild();
    });
    // The first fill gives the tree its outer row, which targetGroup falls back on when nothing is
    // selected.
    Rebuild();
}

// All rows and boxes are made anew, so pointers to them from before the call must not be used
// afterwards, and the selection is lost.
void TFilterEditor::Rebuild() {
    m_tree->clear();
    addNode(nullptr, m_control->Criteria());
    m_tree->expandAll();
    m_text->setText(m_control->FilterText());
}

// Makes the row of a node and, for a group, the rows of its children by recursion; a null parent
// makes the outer row. The join, field and operator boxes are filled before their signals are
// connected, so building a row does not call takeOver on a half-built tree.
QTreeWidgetItem* TFilterEditor::addNode(QTreeWidgetItem* parent, const TFilterNode& node) {
    auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    row->setData(ColField, NegateRole, node.Negate);
    if (node.NodeKind == TFilterNode::Group) {
        row->setData(ColField, KindRole, 1);
        auto* join = new QComboBox;
        join->setObjectName(QStringLiteral("cbJoin"));
        join->addItem(QStringLiteral("AND"), int(TFilterNode::And));
        join->addItem(QStringLiteral("OR"), int(TFilterNode::Or));
        join->setToolTip(QStringLiteral("AND: all conditions of the group; OR: any of them"));
        join->setCurrentIndex(node.GroupJoin == TFilterNode::And ? 0 : 1);
        m_tree->setItemWidget(row, ColField, join);
        connect(join, &QComboBox::currentIndexChanged, this, [this]() { takeOver(false); });
        for (const TFilterNode& c : node.Children)
            addNode(row, c);
        return row;
    }
    row->setData(ColField, KindRole, 0);
    const TFilterItem* item = m_control->ItemByField(node.Field);
    auto* field = new QComboBox;
    field->setObjectName(QStringLiteral("cbField"));
    for (const TFilterItem& i : std::as_const(m_control->Items))
        field->addItem(i.Caption, i.FieldName);
    // The entries follow the order of Items, so an item's offset in the list is its index in the
    // box: the third item lies 2 past constData() and selects index 2. A field that is not among
    // the items selects nothing.
    field->setCurrentIndex(item ? static_cast<int>(item - m_control->Items.constData()) : -1);
    m_tree->setItemWidget(row, ColField, field);
    auto* op = new QComboBox;
    op->setObjectName(QStringLiteral("cbOperator"));
    if (item)
        for (TFilterOperator o : TFilterControl::OperatorsFor(item->Kind))
            op->addItem(TFilterControl::OperatorCaption(o), int(o));
    op->setCurrentIndex(op->findData(int(node.Operator)));
    m_tree->setItemWidget(row, ColOperator, op);
    const int count = TFilterControl::ValueCount(node.Operator);
    // An operator without values leaves both value columns empty, and one with two values fills
    // both. A value the node lacks arrives as an invalid QVariant, for which valueEditor picks the
    // start.
    if (item && count != 0)
        m_tree->setItemWidget(row, ColValue, valueEditor(item, node.Values.value(0)));
    if (item && count == 2)
        m_tree->setItemWidget(row, ColValue2, valueEditor(item, node.Values.value(1)));
    // Another field or operator asks for other editors: rebuild from the conditions.
    connect(field, &QComboBox::currentIndexChanged, this, [this, row, field]() {
        const TFilterItem* chosen = m_control->ItemByField(field->currentData().toString());
        if (!chosen)
            return;
        auto* ops = static_cast<QComboBox*>(m_tree->itemWidget(row, ColOperator));
        // Clearing and refilling would otherwise fire the operator box's own handler, which would
        // read the row before it is complete.
        ops->blockSignals(true);
        ops->clear();
        for (TFilterOperator o : TFilterControl::OperatorsFor(chosen->Kind))
            ops->addItem(TFilterControl::OperatorCaption(o), int(o));
        ops->setCurrentIndex(0);
        ops->blockSignals(false);
        // The old editors suit the former field, so they go even when the new field is of the same
        // kind, and their values are not carried over.
        for (int c : {ColValue, ColValue2})
            m_tree->removeItemWidget(row, c);
        const int n = TFilterControl::ValueCount(TFilterOperator(ops->currentData().toInt()));
        if (n != 0)
            m_tree->setItemWidget(row, ColValue, valueEditor(chosen, QVariant()));
        if (n == 2)
            m_tree->setItemWidget(row, ColValue2, valueEditor(chosen, QVariant()));
        takeOver(false);
    });
    connect(op, &QComboBox::currentIndexChanged, this, [this, row, field, op]() {
        const TFilterItem* chosen = m_control->ItemByField(field->currentData().toString());
        if (!chosen || op->currentIndex() < 0)
            return;
        // The field has not changed, so editors already in place still fit and keep their text.
        // Going from an operator with one value to one with two adds only the second box; going
        // back removes only that one.
        const int n = TFilterControl::ValueCount(TFilterOperator(op->currentData().toInt()));
        if (n == 0)
            m_tree->removeItemWidget(row, ColValue);
        else if (!m_tree->itemWidget(row, ColValue))
            m_tree->setItemWidget(row, ColValue, valueEditor(chosen, QVariant()));
        if (n != 2)
            m_tree->removeItemWidget(row, ColValue2);
        else if (!m_tree->itemWidget(row, ColValue2))
            m_tree->setItemWidget(row, ColValue2, valueEditor(chosen, QVariant()));
        takeOver(false);
    });
    return row;
}

// Makes the editor for one value according to the item's kind and connects it to takeOver. It is
// created without a parent; the caller's setItemWidget hands it to the tree.
QWidget* TFilterEditor::valueEditor(const TFilterItem* item, const QVariant& value) {
    auto changed = [this]() { takeOver(false); };
    if (item->Kind == TFilterEditorKind::CheckBox) {
        auto* box = new QCheckBox;
        // Set before the connection is made, so the starting state is not reported as a change.
        box->setChecked(value.toBool());
        connect(box, &QCheckBox::toggled, this, changed);
        return box;
    }
    // The same editors as every box of the program; a value is taken when it is left.
    QLineEdit* edit = nullptr;
    switch (item->Kind) {
    case TFilterEditorKind::Date: {
        auto* box = new TDateBox;
        // A picked date is taken at once, without waiting for the box to be left; Chosen does the
        // same for a lookup entry.
        connect(box, &TDateBox::Picked, this, changed);
        edit = box;
        break;
    }
    case TFilterEditorKind::Time:
        edit = new TTimeBox;
        break;
    case TFilterEditorKind::Currency:
        edit = new TMoneyBox;
        break;
    case TFilterEditorKind::Lookup: {
        auto* box = new TLookupBox;
        if (item->LookupDataSet)
            box->SetLookup(item->LookupDataSet, item->LookupKeyField, item->LookupResultField);
        connect(box, &TLookupBox::Chosen, this, changed);
        edit = box;
        break;
    }
    default: {
        auto* box = new TTextBox;
        box->SetKind(item->Kind == TFilterEditorKind::Number       ? TFieldType::Integer
                     : item->Kind == TFilterEditorKind::Calculator ? TFieldType::Float
                                                                   : TFieldType::String);
        edit = box;
        break;
    }
    }
    // A new date or time condition starts from today or midnight, not from nothing.
    QVariant start = value;
    if (!value.isValid() && item->Kind == TFilterEditorKind::Date)
        start = QDate::currentDate();
    else if (!value.isValid() && item->Kind == TFilterEditorKind::Time)
        start = QTime(0, 0);
    // The start value goes in before the text signals are connected below, so they do not report
    // it while the row is still being built.
    TValueEditor::Of(edit)->SetValue(start);
    // Plain text is taken at every key, so the filter text below follows the typing. The other
    // kinds wait for Enter or the loss of focus, because half-typed text could be refused with a
    // message at each key.
    if (item->Kind == TFilterEditorKind::Text)
        connect(edit, &QLineEdit::textChanged, this, changed);
    else
        connect(edit, &QLineEdit::editingFinished, this, changed);
    return edit;
}

QVariant TFilterEditor::editorValue(const QWidget* editor, const TFilterItem* item) {
    if (!editor)
        return QVariant();
    if (auto* box = qobject_cast<const QCheckBox*>(editor))
        return box->isChecked();
    // The cast is needed because Of takes a non-const widget; only Value is called on the result.
    // An EQvError from it passes up through readNode to takeOver.
    if (TValueEditor* value = TValueEditor::Of(const_cast<QWidget*>(editor))) {
        const QVariant v = value->Value();
        // An empty text condition looks for empty text.
        if (!v.isValid() && item->Kind == TFilterEditorKind::Text)
            return QString();
        return v;
    }
    return QVariant();
}

// The reverse of addNode, and dependent on it: the static casts hold because a kind of 1 goes with
// a join box in the first column and 0 with a field box. The role and the widget must change
// together.
TFilterNode TFilterEditor::readNode(QTreeWidgetItem* row) const {
    TFilterNode n;
    n.Negate = row->data(ColField, NegateRole).toBool();
    if (row->data(ColField, KindRole).toInt() == 1) {
        n.NodeKind = TFilterNode::Group;
        auto* join = static_cast<QComboBox*>(m_tree->itemWidget(row, ColField));
        n.GroupJoin =
            join && join->currentData().toInt() == int(TFilterNode::Or) ? TFilterNode::Or : TFilterNode::And;
        for (int i = 0; i < row->childCount(); ++i)
            n.Children << readNode(row->child(i));
        return n;
    }
    n.NodeKind = TFilterNode::Condition;
    auto* field = static_cast<QComboBox*>(m_tree->itemWidget(row, ColField));
    auto* op = static_cast<QComboBox*>(m_tree->itemWidget(row, ColOperator));
    n.Field = field->currentData().toString();
    n.Operator = TFilterOperator(op->currentData().toInt());
    const TFilterItem* item = m_control->ItemByField(n.Field);
    // The operator decides how many values are read. With two, the list gets two entries in column
    // order, and a missing editor gives an invalid QVariant, so the second value never slips into
    // the first place.
    const int count = TFilterControl::ValueCount(n.Operator);
    if (item && count >= 1)
        n.Values << editorValue(m_tree->itemWidget(row, ColValue), item);
    if (item && count == 2)
        n.Values << editorValue(m_tree->itemWidget(row, ColValue2), item);
    return n;
}

// Pass false for a change made in a row's own box: a rebuild would replace the box the user is
// working in. Only the filter text is then refreshed.
void TFilterEditor::takeOver(bool rebuild) {
    if (m_tree->topLevelItemCount() == 0)
        return;
    // The whole tree is read before the control is touched, so an error in one row leaves the
    // former criteria complete.
    TFilterNode criteria;
    try {
        criteria = readNode(m_tree->topLevelItem(0));
    } catch (const EQvError& e) {
        // A value that cannot be read changes nothing; its box says why and keeps the text.
        if (!m_refusing) {
            // The message takes the focus from the box being edited, which can fire
            // editingFinished and call takeOver again; the flag ends that call quietly.
            m_refusing = true;
            QWidget* focus = QApplication::focusWidget();
            QMessageBox::critical(window(), window()->windowTitle(), e.Message());
            if (focus)
                focus->setFocus();
            m_refusing = false;
        }
        return;
    }
    m_updating = true;
    m_control->SetCriteria(criteria);
    m_updating = false;
    if (rebuild)
        Rebuild();
    else
        m_text->setText(m_control->FilterText());
}

// Climbs from the selected row to the nearest group, the row itself included: a selected condition
// gives the group it stands in, a selected group gives itself.
QTreeWidgetItem* TFilterEditor::targetGroup() const {
    QTreeWidgetItem* row = m_tree->currentItem();
    while (row && row->data(ColField, KindRole).toInt() != 1)
        row = row->parent();
    return row ? row : m_tree->topLevelItem(0);
}

QTreeWidgetItem* TFilterEditor::AddCondition() {
    if (m_control->Items.isEmpty())
        return nullptr;
    const TFilterItem& first = m_control->Items.first();
    const TFilterOperator op = TFilterControl::OperatorsFor(first.Kind).first();
    QVariantList values;
    // An invalid value lets valueEditor choose the start, such as today for a date. A check box
    // has no such start and would come up unchecked, so it gets true here.
    if (first.Kind == TFilterEditorKind::CheckBox)
        values << true;
    else
        values << QVariant();
    QTreeWidgetItem* group = targetGroup();
    // The row goes into the tree first, and takeOver then reads it along with the others. As
    // takeOver does not rebuild here, the returned row stays valid.
    QTreeWidgetItem* row = addNode(group, TFilterNode::MakeCondition(first.FieldName, op, values));
    group->setExpanded(true);
    m_tree->setCurrentItem(row);
    takeOver(false);
    return row;
}

QTreeWidgetItem* TFilterEditor::AddGroup() {
    QTreeWidgetItem* group = targetGroup();
    // A new group starts empty and joined by OR. It becomes the current row, so the next
    // AddCondition puts its row inside it.
    QTreeWidgetItem* row = addNode(group, TFilterNode::MakeGroup(TFilterNode::Or));
    group->setExpanded(true);
    m_tree->setCurrentItem(row);
    takeOver(false);
    return row;
}

void TFilterEditor::RemoveSelected() {
    QTreeWidgetItem* row = m_tree->currentItem();
    if (!row)
        return;
    if (!row->parent()) {
        // The outer group stays; removing it clears the conditions.
        m_control->Clear();
        return;
    }
    // Deleting an item takes it out of its parent together with its child rows, so takeOver no
    // longer finds a removed group or the conditions in it.
    delete row;
    takeOver(true);
}
