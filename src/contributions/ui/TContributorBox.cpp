/*
 * Ties a digits-only line edit to one field of a data source and offers a popup table to choose
 * the number from. Typing marks the link as modified and leaving the box commits it; a choice in
 * the list goes through the same two steps by code. The popup is built at the first opening and
 * then reused, and it needs an open people table handed over through SetContributors. Opening the
 * list at a typed number also moves the current record of that table.
 */
#include "contributions/ui/TContributorBox.h"

#include "core/model/TTable.h"
#include "core/model/TTableModel.h"
#include "core/model/TUserValues.h"
#include "shared/ui/TFieldLink.h"

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr int ListWidth = 300;
constexpr int EnvelopeWidth = 75;
constexpr int ListRows = 12;
} // namespace

TContributorBox::TContributorBox(TDataSource* source, const QString& fieldName, QWidget* parent)
    : QLineEdit(parent) {
    setObjectName(QStringLiteral("cb") + fieldName);
    // Nine digits at most keep a typed number at 999999999 or less, which fits an int. An empty
    // box passes too. Qt applies the validator to typing, not to setText.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), this));
    setToolTip(tr("Type the envelope number, or pick it from the list (Alt+Down)"));
    QAction* open =
        addAction(QIcon::fromTheme(QStringLiteral("go-down"), style()->standardIcon(QStyle::SP_ArrowDown)),
                  QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("acList"));
    open->setToolTip(tr("Envelope numbers"));
    connect(open, &QAction::triggered, this, [this]() { ShowList(); });
    m_link = new TFieldLink(
        this,
        [this](const QVariant& v) {
            // A null field shows as an empty box, while a stored 0 shows as "0".
            setText(v.isValid() && !v.isNull() ? QString::number(v.toLongLong()) : QString());
            // In the box, the number shown is ready to be typed over.
            if (hasFocus())
                selectAll();
            else
                setCursorPosition(0);
        },
        [this]() -> QVariant {
            // A blank box is handed to the field as an invalid QVariant, not as 0.
            if (text().trimmed().isEmpty())
                return QVariant();
            return TUserValues().ParseInteger(text());
        },
        [this](bool editable) { setReadOnly(!editable); });
    m_link->SetWriteMode(TFieldLink::wmOnCommit);
    // Qt sends textEdited for the user's typing but not for setText, so showing another record
    // does not mark the field as modified. For the same reason pick must call Modified itself.
    connect(this, &QLineEdit::textEdited, this, [this]() { m_link->Modified(); });
    connect(this, &QLineEdit::editingFinished, this, [this]() { m_link->Commit(); });
    m_link->SetFieldName(fieldName);
    m_link->SetDataSource(source);
}

void TContributorBox::SetContributors(TTable* people) {
    m_people = people;
    if (people) {
        for (int i = 0; i < people->FieldCount(); ++i)
            people->Field(i)->SetVisible(false);
        TField& envelope = (*people)[QStringLiteral("ENVELOPE")];
        envelope.SetVisible(true);
        envelope.SetDisplayLabel(tr("Envelope"));
        TField& name = (*people)[QStringLiteral("FULLNAME")];
        name.SetVisible(true);
        name.SetDisplayLabel(tr("Name"));
    }
    if (m_model)
        m_model->Reset();
}

int TContributorBox::TypedEnvelope() const {
    bool ok = false;
    // Text that is empty or no number gives 0; "0012" gives 12.
    const int n = text().trimmed().toInt(&ok);
    return ok ? n : 0;
}

void TContributorBox::ShowList() {
    if (!m_people || !m_people->Active())
        return;
    if (!m_popup) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setObjectName(QStringLiteral("ContributorPopup"));
        m_popup->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(1, 1, 1, 1);
        m_list = new QTableView(m_popup);
        m_list->setObjectName(QStringLiteral("ContributorList"));
        m_model = new TTableModel(m_people, m_list);
        m_list->setModel(m_model);
        m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_list->verticalHeader()->hide();
        m_list->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
        m_list->horizontalHeader()->setStretchLastSection(true);
        m_list->horizontalHeader()->setHighlightSections(false);
        layout->addWidget(m_list);
        connect(m_list, &QAbstractItemView::activated, this, [this](const QModelIndex& i) { pick(i.row()); });
        connect(m_list, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { pick(i.row()); });
    }
    // The number first, then the name, whichever order the fields have.
    const int envelopeColumn = m_model->ColumnOfField((*m_people)[QStringLiteral("ENVELOPE")].Index());
    QHeaderView* header = m_list->horizontalHeader();
    header->moveSection(header->visualIndex(envelopeColumn), 0);
    header->resizeSection(envelopeColumn, EnvelopeWidth);
    // Opened at the number in the box, or the nearest one after it.
    int row = 0;
    if (const int typed = TypedEnvelope(); typed > 0) {
        // RecNo counts from 1 and rows from 0. With the numbers 10 and 20 in the list, a typed 15
        // lands on 20, record 2, so row 1 is selected.
        m_people->FindNearest({typed});
        row = std::max(0, m_people->RecNo() - 1);
    }
    const QModelIndex at = m_model->index(row, envelopeColumn);
    m_list->setCurrentIndex(at);
    m_list->scrollTo(at, QAbstractItemView::PositionAtCenter);
    m_popup->resize(std::max(ListWidth, width()),
                    m_list->verticalHeader()->defaultSectionSize() * ListRows + header->height() + 4);
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_list->setFocus();
}

void TContributorBox::pick(int row) {
    // Hiding comes before the checks, so that a choice in a read-only box still closes the list.
    if (m_popup)
        m_popup->hide();
    setFocus();
    if (isReadOnly() || !m_people || row < 0)
        return;
    const QVariant envelope = m_people->ValueAt(row, (*m_people)[QStringLiteral("ENVELOPE")].Index());
    setText(QString::number(envelope.toLongLong()));
    selectAll();
    // Both steps must succeed before Picked is sent; if Modified returns false, Commit is not
    // tried.
    if (m_link->Modified() && m_link->Commit())
        Q_EMIT Picked();
}

void TContributorBox::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) ||
        (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)) {
        ShowList();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
