/*
 * Edits named report templates and prints the people report from the one shown. m_list holds the
 * templates in memory, m_current is the index of the one shown, and the rows of cbName follow the
 * same order. ShowTemplate carries a template into the controls, controlsTemplate reads them back,
 * and btnSaveClick puts the result into the list; the settings file is written when the window is
 * destroyed. People criteria go separately, through the filter box, under a name made from the
 * template's index. Printing saves first, then gives the stored template to the report and runs
 * it.
 */
#include "people/ui/TMemberReportForm.h"

#include "core/model/EQvError.h"
#include "core/model/TAtomicFile.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/ui/TDialogButtons.h"
#include "core/ui/TMessageBoxes.h"
#include "people/model/TPeopleReportTables.h"
#include "people/model/TdmPeople.h"
#include "shared/ui/TFilterEditor.h"
#include "shared/ui/TReportFilterBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum { ColField, ColWidth };

// The width cell is typed as the page margins are: one digit, the decimal separator, one digit.
// Enter ends the typing in the cell; it does not also print the report.
class TWidthEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // The base class handles the key first and leaves Enter unaccepted. Accepting it afterwards
    // stops the event from travelling on to the dialog, where it would press the default button.
    void keyPressEvent(QKeyEvent* event) override {
        QLineEdit::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            event->accept();
    }
};

class TWidthDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* edit = new TWidthEdit(parent);
        // commitTyping finds open editors by this name, so the two have to change together.
        edit->setObjectName(QStringLiteral("edWidth"));
        // The separator comes from the locale, which makes the mask 9.9 or 9,9. A 9 in a mask
        // takes a digit or stays blank.
        edit->setInputMask(QStringLiteral("9") + QLocale().decimalPoint() + QStringLiteral("9"));
        return edit;
    }
};

} // namespace

// The controls are built first, then connected, and the templates are read last, because showing
// one fills controls on several tabs. The base class starts without a report since the report
// needs the people table opened in this body.
TMemberReportForm::TMemberReportForm(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                                     TDatabase* filters, QWidget* parent)
    : TTSReportForm(globals, messages, nullptr, parent), m_globals(globals), m_messages(messages),
      m_filters(filters) {
    setObjectName(QStringLiteral("MemberReportForm"));
    setWindowTitle(tr("People Report"));
    AdjustFormFont(this);
    // FAMILYID is just the starting order; selectSortOrder then sets the index for the template
    // shown, or NAME when there is none.
    TPeopleReportTables tables = TPeopleReportTables::Open(dataset, QStringLiteral("FAMILYID"), true);
    m_codes = std::move(tables.Codes);
    m_households = std::move(tables.Households);
    m_people = std::move(tables.People);

    const TSettings& s = globals.Settings;
    m_report = std::make_unique<TPeopleReport>(globals.ReportSetup, s.UseMetric, *m_people);
    m_report->Title1 = s.ChurchName;
    SetReport(m_report.get());

    auto* layout = new QVBoxLayout(this);
    pcReport = new QTabWidget(this);
    pcReport->setObjectName(QStringLiteral("pcReport"));
    layout->addWidget(pcReport, 1);
    auto page = [&](const QString& caption, const char* name) {
        auto* w = new QWidget(pcReport);
        w->setObjectName(QLatin1String(name));
        pcReport->addTab(w, caption);
        return w;
    };
    auto radio = [](const QString& caption, const char* name, QWidget* owner, QButtonGroup* group, int id) {
        auto* b = new QRadioButton(caption, owner);
        b->setObjectName(QLatin1String(name));
        group->addButton(b, id);
        return b;
    };

    // ---- Setup
    tsSetup = page(tr("Setup"), "tsSetup");
    auto* setupLayout = new QVBoxLayout(tsSetup);
    auto* gbTemplates = new QGroupBox(tr("&Report Templates"), tsSetup);
    gbTemplates->setObjectName(QStringLiteral("gbTemplates"));
    auto* templatesLayout = new QHBoxLayout(gbTemplates);
    auto* nameLabel = new QLabel(tr("Name"), gbTemplates);
    cbName = new QComboBox(gbTemplates);
    cbName->setObjectName(QStringLiteral("cbName"));
    cbName->setEditable(false);
    cbName->setMinimumContentsLength(24);
    nameLabel->setBuddy(cbName);
    templatesLayout->addWidget(nameLabel);
    templatesLayout->addWidget(cbName, 1);
    btnNew = NamedButton(tr("New"), "btnNew", gbTemplates);
    btnNew->setToolTip(tr("Create a new untitled template"));
    btnSave = NamedButton(tr("Save"), "btnSave", gbTemplates);
    btnSave->setToolTip(tr("Save current settings to current template"));
    btnSaveAs = NamedButton(tr("Save As"), "btnSaveAs", gbTemplates);
    btnSaveAs->setToolTip(tr("Save the current template to a different name"));
    btnDelete = NamedButton(tr("Delete"), "btnDelete", gbTemplates);
    btnDelete->setToolTip(tr("Delete the current template"));
    for (QPushButton* b : {btnNew, btnSave, btnSaveAs, btnDelete})
        templatesLayout->addWidget(b);
    setupLayout->addWidget(gbTemplates);

    auto* titleRow = new QFormLayout;
    edTitle = new QLineEdit(tsSetup);
    edTitle->setObjectName(QStringLiteral("edTitle"));
    titleRow->addRow(tr("Report &Title"), edTitle);
    setupLayout->addLayout(titleRow);

    auto* options = new QHBoxLayout;
    auto* gbOrientation = new QGroupBox(tr("&Orientation"), tsSetup);
    gbOrientation->setObjectName(QStringLiteral("rgOrientation"));
    auto* orientationLayout = new QVBoxLayout(gbOrientation);
    rgOrientation = new QButtonGroup(this);
    rgOrientation->setObjectName(QStringLiteral("rgOrientation"));
    rbPortrait = radio(tr("Portrait"), "rbPortrait", gbOrientation, rgOrientation, 0);
    rbLandscape = radio(tr("Landscape"), "rbLandscape", gbOrientation, rgOrientation, 1);
    orientationLayout->addWidget(rbPortrait);
    orientationLayout->addWidget(rbLandscape);
    orientationLayout->addStretch();
    options->addWidget(gbOrientation);
    auto* gbSort = new QGroupBox(tr("&Sort Order"), tsSetup);
    gbSort->setObjectName(QStringLiteral("rgSortOrder"));
    auto* sortLayout = new QVBoxLayout(gbSort);
    rgSortOrder = new QButtonGroup(this);
    rgSortOrder->setObjectName(QStringLiteral("rgSortOrder"));
    // These captions go by position with TMemberReport::SortOrders(), so a new sort order needs a
    // caption at the same place. QT_TR_NOOP marks the text for translation and tr() in the loop
    // looks it up.
    const char* sortCaptions[] = {QT_TR_NOOP("Full Name"), QT_TR_NOOP("Last Name/Household"),
                                  QT_TR_NOOP("Birthdate"), QT_TR_NOOP("Anniversary"), QT_TR_NOOP("Envelope")};
    for (int i = 0; i < TMemberReport::SortOrders().size(); ++i) {
        auto* b = new QRadioButton(tr(sortCaptions[i]), gbSort);
        b->setObjectName(QStringLiteral("rbSort") + TMemberReport::SortOrders()[i]);
        // The button id is the index into SortOrders(), which selectSortOrder and controlsTemplate
        // use to turn an index name into a button and back.
        rgSortOrder->addButton(b, i);
        sortLayout->addWidget(b);
    }
    options->addWidget(gbSort);
    setupLayout->addLayout(options);
    cbFirstFieldOnly = new QCheckBox(tr("Print First Field Only in Three Columns"), tsSetup);
    cbFirstFieldOnly->setObjectName(QStringLiteral("cbFirstFieldOnly"));
    setupLayout->addWidget(cbFirstFieldOnly);
    setupLayout->addStretch();

    // ---- Fields
    tsFields = page(tr("Fields"), "tsFields");
    auto* fieldsLayout = new QHBoxLayout(tsFields);
    auto* allColumn = new QVBoxLayout;
    allColumn->addWidget(new QLabel(tr("All Fields"), tsFields));
    lbAllFields = new QListWidget(tsFields);
    lbAllFields->setObjectName(QStringLiteral("lbAllFields"));
    allColumn->addWidget(lbAllFields);
    fieldsLayout->addLayout(allColumn, 2);
    auto* fieldButtons = new QVBoxLayout;
    fieldButtons->addStretch();
    btnAdd = NamedButton(tr("&Add"), "btnAdd", tsFields);
    btnRemove = NamedButton(tr("&Remove"), "btnRemove", tsFields);
    btnRemoveAll = NamedButton(tr("Re&move All"), "btnRemoveAll", tsFields);
    btnMoveUp = NamedButton(tr("Move &Up"), "btnMoveUp", tsFields);
    btnMoveDown = NamedButton(tr("Move &Down"), "btnMoveDown", tsFields);
    for (QPushButton* b : {btnAdd, btnRemove, btnRemoveAll, btnMoveUp, btnMoveDown})
        fieldButtons->addWidget(b);
    fieldButtons->addStretch();
    fieldsLayout->addLayout(fieldButtons);
    auto* reportColumn = new QVBoxLayout;
    reportColumn->addWidget(new QLabel(tr("Report Fields"), tsFields));
    sgFields = new QTableWidget(0, 2, tsFields);
    sgFields->setObjectName(QStringLiteral("sgFields"));
    sgFields->setHorizontalHeaderLabels(
        {tr("Field Name"), s.UseMetric ? tr("Width (Centimeters)") : tr("Width (Inches)")});
    sgFields->verticalHeader()->hide();
    sgFields->horizontalHeader()->setSectionResizeMode(ColField, QHeaderView::Stretch);
    sgFields->horizontalHeader()->setSectionResizeMode(ColWidth, QHeaderView::ResizeToContents);
    sgFields->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgFields->setSelectionMode(QAbstractItemView::SingleSelection);
    sgFields->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    sgFields->setItemDelegateForColumn(ColWidth, new TWidthDelegate(sgFields));
    reportColumn->addWidget(sgFields);
    fieldsLayout->addLayout(reportColumn, 3);
    for (int i = 0; i < m_people->FieldCount(); ++i) {
        const TField* f = m_people->Field(i);
        if (!f->Visible())
            continue;
        auto* item = new QListWidgetItem(f->DisplayLabel());
        item->setData(Qt::UserRole, f->FieldName());
        lbAllFields->addItem(item);
    }
    // takeItem gives the items to this code and addItem gives them back to the list, so none is
    // left without an owner. Taking row 0 until the list is empty keeps the table order, and the
    // stable sort preserves it among equal labels.
    QList<QListWidgetItem*> sorted;
    while (lbAllFields->count() > 0)
        sorted << lbAllFields->takeItem(0);
    std::stable_sort(sorted.begin(), sorted.end(), [](const QListWidgetItem* a, const QListWidgetItem* b) {
        return QString::localeAwareCompare(a->text(), b->text()) < 0;
    });
    for (QListWidgetItem* item : sorted)
        lbAllFields->addItem(item);
    if (lbAllFields->count() > 0)
        lbAllFields->setCurrentRow(0);

    // ---- Filters
    tsFilters = page(tr("Filters"), "tsFilters");
    auto* filtersLayout = new QVBoxLayout(tsFilters);
    // The criteria belong to the template shown: loaded and saved with it, not by the box.
    gbFilter = new TReportFilterBox(tr("By Peop&le"), m_people.get(), filters, QString(), tsFilters);
    gbFilter->setObjectName(QStringLiteral("gbFilter"));
    gbFilter->RemoveHouseholdItems();
    FilterControl = gbFilter->Editor();
    filtersLayout->addWidget(gbFilter, 1);
    // Builds one box of three radio buttons beside a list, for activities and for small groups.
    // The group and the list are reference parameters, so the call fills the form's own members.
    // The button ids are 0 for no filter, 1 for in and 2 for not in, the numbers a template stores
    // as ActivityFilter and SmallGroupFilter.
    auto membershipBox = [&](const QString& title, const char* name, QButtonGroup*& group,
                             const QStringList& captions, const QVector<const char*>& names,
                             const QString& listCaption, QComboBox*& list, const char* listName) {
        auto* box = new QGroupBox(title, tsFilters);
        box->setObjectName(QLatin1String(name));
        auto* boxLayout = new QHBoxLayout(box);
        auto* radios = new QVBoxLayout;
        group = new QButtonGroup(this);
        group->setObjectName(QStringLiteral("group"));
        QVector<QRadioButton*> buttons(3);
        for (int i = 0; i < 3; ++i) {
            buttons[i] = radio(captions[i], names[i], box, group, i);
            radios->addWidget(buttons[i]);
        }
        boxLayout->addLayout(radios);
        auto* listColumn = new QVBoxLayout;
        auto* label = new QLabel(listCaption, box);
        list = new QComboBox(box);
        list->setObjectName(QLatin1String(listName));
        list->setMinimumContentsLength(24);
        label->setBuddy(list);
        listColumn->addWidget(label);
        listColumn->addWidget(list);
        listColumn->addStretch();
        boxLayout->addLayout(listColumn, 1);
        filtersLayout->addWidget(box);
        return buttons;
    };
    const QVector<QRadioButton*> activityButtons = membershipBox(
        tr("By &Activity"), "rgActivity", rgActivity,
        {tr("No Activity Filter"), tr("Person in Activity"), tr("Person not in Activity")},
        {"rbNoActivity", "rbInActivity", "rbNotInActivity"}, tr("Activity Name"), cbActivity, "cbActivity");
    rbNoActivity = activityButtons[0];
    rbInActivity = activityButtons[1];
    rbNotInActivity = activityButtons[2];
    const QVector<QRadioButton*> groupButtons = membershipBox(
        tr("By &Small Group"), "rgSmallGroup", rgSmallGroup,
        {tr("No Small Group Filter"), tr("Person in Small Group"), tr("Person not in Small Group")},
        {"rbNoSmallGroupFilter", "rbInSmallGroup", "rbNotInSmallGroup"}, tr("Small Group Name"), cbSmallGroup,
        "cbSmallGroup");
    rbNoSmallGroupFilter = groupButtons[0];
    rbInSmallGroup = groupButtons[1];
    rbNotInSmallGroup = groupButtons[2];
    // The id travels as item data beside the name; ShowTemplate looks an entry up by it and
    // controlsTemplate reads it back.
    for (const auto& [id, name] : TPeopleReport::Activities(m_people->Database()))
        cbActivity->addItem(name, id);
    for (const auto& [id, name] : TPeopleReport::SmallGroups(m_people->Database()))
        cbSmallGroup->addItem(name, id);
    cbNoSmallGroup = new QCheckBox(tr("Not Active In A Small Group"), tsFilters);
    cbNoSmallGroup->setObjectName(QStringLiteral("cbNoSmallGroup"));
    cbNoPastoralCare = new QCheckBox(tr("No Pastoral Care Assignment"), tsFilters);
    cbNoPastoralCare->setObjectName(QStringLiteral("cbNoPastoralCare"));
    filtersLayout->addWidget(cbNoSmallGroup);
    filtersLayout->addWidget(cbNoPastoralCare);

    // ---- SQL: the statement reads the whole register, so only administrators see it.
    tsSQL = page(tr("SQL"), "tsSQL");
    auto* sqlLayout = new QVBoxLayout(tsSQL);
    auto* sqlButtons = new QHBoxLayout;
    btnLoadSQL = NamedButton(tr("Load SQL"), "btnLoadSQL", tsSQL);
    btnSaveSQL = NamedButton(tr("Save SQL"), "btnSaveSQL", tsSQL);
    cbUseSQL = new QCheckBox(tr("Use SQL"), tsSQL);
    cbUseSQL->setObjectName(QStringLiteral("cbUseSQL"));
    sqlButtons->addWidget(btnLoadSQL);
    sqlButtons->addWidget(btnSaveSQL);
    sqlButtons->addWidget(cbUseSQL);
    sqlButtons->addStretch();
    sqlLayout->addLayout(sqlButtons);
    memoSQL = new QPlainTextEdit(tsSQL);
    memoSQL->setObjectName(QStringLiteral("memoSQL"));
    sqlLayout->addWidget(memoSQL, 1);
    // Hiding the tab leaves its controls in place, so for other users ShowTemplate still fills
    // them and a save keeps the template's SQL. Whether the report may run it is set apart from
    // this, through AllowSql in PrepareReport.
    pcReport->setTabVisible(pcReport->indexOf(tsSQL), globals.CurrentUserIsAdmin);

    const TPrintButtons buttons = AddPrintButtons(
        this, layout, HelpTopic, [this] { btnPrintClick(); }, QString(), tr("&Print"));
    btnPrint = buttons.Print;
    btnClose = buttons.Close;
    btnHelp = buttons.Help;

    // activated is sent for a choice by the user, not for setCurrentIndex, so ShowTemplate can set
    // the index itself without being called again.
    connect(cbName, &QComboBox::activated, this, [this](int index) { ShowTemplate(index); });
    connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnSaveAs, &QPushButton::clicked, this, [this] { btnSaveAsClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(lbAllFields, &QListWidget::itemDoubleClicked, this, [this] { btnAddClick(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
    connect(btnRemoveAll, &QPushButton::clicked, this, [this] { btnRemoveAllClick(); });
    connect(btnMoveUp, &QPushButton::clicked, this, [this] { MoveField(-1); });
    connect(btnMoveDown, &QPushButton::clicked, this, [this] { MoveField(1); });
    connect(btnLoadSQL, &QPushButton::clicked, this, [this] { btnLoadSQLClick(); });
    connect(btnSaveSQL, &QPushButton::clicked, this, [this] { btnSaveSQLClick(); });

    QString error;
    m_readFailed = !m_list.Load(globals.SettingsFileName(), &error);
    if (m_readFailed)
        m_messages.ShowError(tr("The People Report templates could not be read.\n%1").arg(error));
    // Combo rows and list entries change in step here, in btnNewClick and in btnDeleteClick, so
    // one index serves both.
    for (const TMemberReport& t : std::as_const(m_list.Templates))
        cbName->addItem(t.Name);
    // The stored index can point outside the list. With 3 templates, an index of 5 falls back to
    // 0; with none the result is -1 and the controls take their defaults.
    int shown = m_list.LastTemplate;
    if (shown < 0 || shown >= m_list.Templates.size())
        shown = m_list.Templates.isEmpty() ? -1 : 0;
    if (shown >= 0) {
        ShowTemplate(shown);
    } else {
        resetControls();
        updateButtons();
    }
    pcReport->setCurrentWidget(tsSetup);
    resize(760, 560);
}

// This is where the template list reaches the settings file; Save and Save As change it in memory.
// m_current goes along as the template to show next time, and is -1 when none is left.
TMemberReportForm::~TMemberReportForm() {
    m_list.LastTemplate = m_current;
    QString error;
    // Templates that could not be read are not written over with what this window had.
    if (!m_readFailed && !m_list.Save(m_globals.SettingsFileName(), &error))
        m_messages.ShowError(tr("The People Report templates could not be saved.\n%1").arg(error));
    // The filter box goes while the table it is bound to is still there.
    delete gbFilter;
}

// A template may name a field the table does not have; the stored name is then shown in place of a
// label.
QString TMemberReportForm::fieldLabel(const QString& fieldName) const {
    const TField* f = m_people->FindField(fieldName);
    return f ? f->DisplayLabel() : fieldName;
}

// The field name sits behind the label in Qt::UserRole, where controlsTemplate reads it. The name
// cell is closed to typing, which leaves the width to edit.
void TMemberReportForm::addField(const QString& fieldName, const QString& width) {
    const int row = sgFields->rowCount();
    sgFields->insertRow(row);
    auto* name = new QTableWidgetItem(fieldLabel(fieldName));
    name->setData(Qt::UserRole, fieldName);
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    sgFields->setItem(row, ColField, name);
    sgFields->setItem(row, ColWidth, new QTableWidgetItem(width));
}

// Sets the radio button and the index of the people table together. The name goes through
// ValidSortOrder first, so both follow the same accepted order.
void TMemberReportForm::selectSortOrder(const QString& indexName) {
    const QString order = TMemberReport::ValidSortOrder(indexName);
    if (QAbstractButton* b = rgSortOrder->button(int(TMemberReport::SortOrders().indexOf(order))))
        b->setChecked(true);
    m_people->SetIndexName(order);
}

// Puts the controls into the state of an empty template. m_list and m_current are left alone, so
// the callers see to them and call updateButtons afterwards.
void TMemberReportForm::resetControls() {
    edTitle->clear();
    rbPortrait->setChecked(true);
    sgFields->setRowCount(0);
    gbFilter->Clear();
    cbFirstFieldOnly->setChecked(false);
    rbNoActivity->setChecked(true);
    cbActivity->setCurrentIndex(-1);
    rbNoSmallGroupFilter->setChecked(true);
    cbSmallGroup->setCurrentIndex(-1);
    cbNoSmallGroup->setChecked(false);
    cbNoPastoralCare->setChecked(false);
    selectSortOrder(QStringLiteral("NAME"));
    cbUseSQL->setChecked(false);
    memoSQL->clear();
}

// With no template shown, New is the one button of the four left on. An untitled template turns
// New and Save off, so it gets its name through Save As or is deleted; a named one allows all
// four.
void TMemberReportForm::updateButtons() {
    const bool shown = m_current >= 0 && m_current < m_list.Templates.size();
    const bool untitled = shown && m_list.Templates[m_current].Name == TMemberReport::Untitled();
    btnNew->setEnabled(!untitled);
    btnSave->setEnabled(shown && !untitled);
    btnSaveAs->setEnabled(shown);
    btnDelete->setEnabled(shown);
    // The parent of rbPortrait is the orientation box, so this switches both of its buttons.
    for (QWidget* w : std::initializer_list<QWidget*>{edTitle, rbPortrait->parentWidget(), cbFirstFieldOnly})
        w->setEnabled(shown);
}

// Makes a template current and loads it from m_list into the controls, replacing whatever they
// held; edits have to go through btnSaveClick before this to be kept. An index outside the list
// changes nothing.
void TMemberReportForm::ShowTemplate(int index) {
    if (index < 0 || index >= m_list.Templates.size())
        return;
    m_current = index;
    cbName->setCurrentIndex(index);
    const TMemberReport& t = m_list.Templates[index];
    edTitle->setText(t.Title);
    (t.Orientation == 1 ? rbLandscape : rbPortrait)->setChecked(true);
    sgFields->setRowCount(0);
    for (const TMemberReportField& f : t.Fields)
        addField(f.FieldName, f.Width);
    // The criteria are stored by template index rather than by name, so renaming a template does
    // not affect them.
    gbFilter->LoadFrom(TMemberReportList::FilterName(index));
    cbFirstFieldOnly->setChecked(t.FirstFieldOnly);
    rgActivity->button(t.ActivityFilter)->setChecked(true);
    // findData gives -1 for an id not in the list, which leaves the combo box with no choice; a
    // later save then stores 0.
    cbActivity->setCurrentIndex(cbActivity->findData(qint64(t.ActivityID)));
    rgSmallGroup->button(t.SmallGroupFilter)->setChecked(true);
    cbSmallGroup->setCurrentIndex(cbSmallGroup->findData(qint64(t.SmallGroupID)));
    cbNoSmallGroup->setChecked(t.NoSmallGroup);
    cbNoPastoralCare->setChecked(t.NoPastoralCare);
    selectSortOrder(t.SortOrder);
    cbUseSQL->setChecked(t.UseSQL);
    memoSQL->setPlainText(t.SQL);
    updateButtons();
    gbFilter->TellLoadProblem(m_messages);
}

// Builds a template from the controls without storing it. btnSaveClick replaces the whole entry
// with the result, so Name and PeopleFilter, which are not read from a control here, are copied
// from the current entry to survive the save.
TMemberReport TMemberReportForm::controlsTemplate() const {
    TMemberReport t;
    if (m_current >= 0 && m_current < m_list.Templates.size()) {
        t.Name = m_list.Templates[m_current].Name;
        t.PeopleFilter = m_list.Templates[m_current].PeopleFilter;
    }
    t.Title = edTitle->text();
    t.Orientation = rbLandscape->isChecked() ? 1 : 0;
    for (int row = 0; row < sgFields->rowCount(); ++row) {
        const QTableWidgetItem* name = sgFields->item(row, ColField);
        const QTableWidgetItem* width = sgFields->item(row, ColWidth);
        t.Fields << TMemberReportField{name ? name->data(Qt::UserRole).toString() : QString(),
                                       width ? width->text().trimmed() : QString()};
    }
    // checkedId is -1 with no button checked, and value() then falls back to NAME. The max calls
    // below turn the same -1 into 0, no filter.
    t.SortOrder = TMemberReport::SortOrders().value(rgSortOrder->checkedId(), QStringLiteral("NAME"));
    t.FirstFieldOnly = cbFirstFieldOnly->isChecked();
    t.ActivityFilter = std::max(0, rgActivity->checkedId());
    t.ActivityID = cbActivity->currentIndex() >= 0 ? cbActivity->currentData().toInt() : 0;
    t.SmallGroupFilter = std::max(0, rgSmallGroup->checkedId());
    t.SmallGroupID = cbSmallGroup->currentIndex() >= 0 ? cbSmallGroup->currentData().toInt() : 0;
    t.NoSmallGroup = cbNoSmallGroup->isChecked();
    t.NoPastoralCare = cbNoPastoralCare->isChecked();
    t.UseSQL = cbUseSQL->isChecked();
    t.SQL = memoSQL->toPlainText();
    return t;
}

// Adds the entry to the list and the combo box at once, under the untitled name; with two
// templates there, the new one has index 2. The controls are reset rather than loaded through
// ShowTemplate, so they start from the defaults with an empty filter.
void TMemberReportForm::btnNewClick() {
    TMemberReport t;
    t.Name = TMemberReport::Untitled();
    m_list.Templates << t;
    cbName->addItem(t.Name);
    m_current = int(m_list.Templates.size()) - 1;
    cbName->setCurrentIndex(m_current);
    resetControls();
    updateButtons();
    pcReport->setCurrentWidget(tsSetup);
    edTitle->setFocus();
}

// Stores the controls in the current entry of m_list; false means the entry was not changed. An
// open width editor is committed first, since controlsTemplate reads the cells and not the editor.
bool TMemberReportForm::btnSaveClick() {
    if (m_current < 0 || m_current >= m_list.Templates.size())
        return false;
    commitTyping();
    const TMemberReport t = controlsTemplate();
    // The filter goes first because saving it can fail: on an EQvError the entry in m_list is
    // still the old one.
    try {
        gbFilter->SaveTo(TMemberReportList::FilterName(m_current));
    } catch (const EQvError& e) {
        m_messages.ShowError(
            tr("The people filter of the template could not be saved.\n%1").arg(e.Message()));
        return false;
    }
    m_list.Templates[m_current] = t;
    // The sort buttons are not connected to a handler, so the table takes a changed order at this
    // point.
    m_people->SetIndexName(t.SortOrder);
    updateButtons();
    return true;
}

// Asks for a name, saves the controls and then renames the current entry; the list does not grow.
// False covers a cancelled dialog, a refused name and a failed save, and PrepareReport stops on
// each of them.
bool TMemberReportForm::btnSaveAsClick() {
    if (m_current < 0 || m_current >= m_list.Templates.size())
        return false;
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ReportNameDialog"));
    dialog.setWindowTitle(tr("Report Name"));
    dialog.setLabelText(tr("New Report Name"));
    dialog.setInputMode(QInputDialog::TextInput);
    const QString name = m_list.Templates[m_current].Name;
    dialog.setTextValue(name == TMemberReport::Untitled() ? QString() : name);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString chosen = dialog.textValue().trimmed();
    // The untitled name is refused because updateButtons and PrepareReport recognise an unnamed
    // template by it.
    if (chosen.isEmpty() || chosen == TMemberReport::Untitled()) {
        m_messages.ShowError(tr("Type a name for the report template."));
        return false;
    }
    // Saving precedes the renaming, so a failed save leaves the old name in the list and the combo
    // box.
    if (!btnSaveClick())
        return false;
    m_list.Templates[m_current].Name = chosen;
    cbName->setItemText(m_current, chosen);
    updateButtons();
    return true;
}

void TMemberReportForm::btnDeleteClick() {
    if (m_current < 0 || m_current >= m_list.Templates.size())
        return;
    if (!m_messages.Confirm(tr("Delete the report template \"%1\"?").arg(m_list.Templates[m_current].Name)))
        return;
    // The list entry goes first and the combo row follows after success, so a deletion that throws
    // does not take the row of a template still in the list.
    try {
        m_list.Delete(m_current, m_filters);
    } catch (const EQvError& e) {
        m_messages.ShowError(tr("The template could not be deleted.\n%1").arg(e.Message()));
        return;
    }
    cbName->removeItem(m_current);
    // The old index now belongs to another template or to none. It stays -1 when the list is
    // empty; otherwise ShowTemplate sets it to 0.
    m_current = -1;
    if (!m_list.Templates.isEmpty()) {
        ShowTemplate(0);
        return;
    }
    cbName->setCurrentIndex(-1);
    resetControls();
    updateButtons();
}

// The new row gets the default width, and its width cell becomes current, ready to be edited. The
// same field may be added more than once.
void TMemberReportForm::btnAddClick() {
    const QListWidgetItem* item = lbAllFields->currentItem();
    if (!item)
        return;
    addField(item->data(Qt::UserRole).toString(), TMemberReport::DefaultWidth());
    sgFields->setCurrentCell(sgFields->rowCount() - 1, ColWidth);
}

void TMemberReportForm::btnRemoveClick() {
    const int row = sgFields->currentRow();
    if (row < 0)
        return;
    sgFields->removeRow(row);
    // Selects the row that moved up into the gap, or the new last one: removing row 2 of rows 0 to
    // 2 selects row 1. Remove can thus be pressed repeatedly.
    if (sgFields->rowCount() > 0)
        sgFields->setCurrentCell(std::min(row, sgFields->rowCount() - 1), ColField);
}

void TMemberReportForm::btnRemoveAllClick() {
    sgFields->setRowCount(0);
}

// Swaps the current row with its neighbour, step being -1 for up and 1 for down. Moving row 0 up
// gives -1 and moving the last row down gives rowCount; both are ignored, as is having no current
// row.
void TMemberReportForm::MoveField(int step) {
    const int row = sgFields->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= sgFields->rowCount())
        return;
    // Both items are taken out before either is set, because the table owns its items and setItem
    // would delete the one still in the cell.
    for (int col : {ColField, ColWidth}) {
        QTableWidgetItem* a = sgFields->takeItem(row, col);
        QTableWidgetItem* b = sgFields->takeItem(to, col);
        sgFields->setItem(row, col, b);
        sgFields->setItem(to, col, a);
    }
    sgFields->setCurrentCell(to, ColField);
}

// Replaces the text in the editor; the template takes it over at the next save. The bytes are read
// as UTF-8, the encoding btnSaveSQLClick writes.
void TMemberReportForm::btnLoadSQLClick() {
    const QString fileName =
        QFileDialog::getOpenFileName(this, tr("Load SQL File"), QString(), tr("SQL files (*.sql)"));
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_messages.ShowError(tr("The file %1 could not be read: %2").arg(fileName, file.errorString()));
        return;
    }
    memoSQL->setPlainText(QString::fromUtf8(file.readAll()));
}

void TMemberReportForm::btnSaveSQLClick() {
    QFileDialog dialog(this, tr("Save SQL File"), QString(), tr("SQL files (*.sql)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one, so members is saved as members.sql.
    dialog.setDefaultSuffix(QStringLiteral("sql"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().first();
    QString error;
    if (!TAtomicFile::Write(fileName, memoSQL->toPlainText().toUtf8(), &error))
        m_messages.ShowError(tr("The file %1 could not be saved: %2").arg(fileName, error));
}

void TMemberReportForm::commitTyping() {
    // A width still being typed is part of what is saved or printed. A closed editor is
    // hidden until it goes.
    QAbstractItemDelegate* delegate = sgFields->itemDelegateForColumn(ColWidth);
    for (QLineEdit* editor : sgFields->findChildren<QLineEdit*>(QStringLiteral("edWidth")))
        if (delegate && editor->isVisible()) {
            // These are the signals a delegate sends when typing ends: the first moves the text
            // into the cell and the second closes the editor, so the order matters.
            Q_EMIT delegate->commitData(editor);
            Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
}

// Brings the report in line with the window and returns true when it can run. The checks for
// fields and a template come before the save, so a refusal there leaves the stored template as it
// was.
bool TMemberReportForm::PrepareReport() {
    commitTyping();
    if (sgFields->rowCount() == 0) {
        m_messages.ShowError(tr("No fields have been selected to print"));
        return false;
    }
    if (m_current < 0 || m_current >= m_list.Templates.size()) {
        m_messages.ShowError(tr("A report template has not been defined.") + QLatin1Char('\n') +
                             tr("Click the New button on the Setup page to create a template."));
        return false;
    }
    // Printing works from the stored template, so the controls are saved first. An untitled one
    // has to be named, and cancelling that dialog cancels the print.
    const bool saved =
        m_list.Templates[m_current].Name == TMemberReport::Untitled() ? btnSaveAsClick() : btnSaveClick();
    if (!saved)
        return false;
    try {
        m_report->SetTemplate(m_list.Templates[m_current]);
        m_report->ShowBirthdateYear = m_globals.Settings.ShowBirthdateYear;
        m_report->AllowSql = m_globals.CurrentUserIsAdmin;
        // The criteria of the box count just for a template without SQL, so they are not applied
        // otherwise.
        if (!m_list.Templates[m_current].UseSQL)
            gbFilter->ApplyFilter();
        m_report->CheckTemplate();
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
        return false;
    }
    return true;
}

// When PrepareReport returns false it has already shown the reason, or the user cancelled the name
// dialog, so nothing more is said here.
void TMemberReportForm::btnPrintClick() {
    if (!PrepareReport())
        return;
    try {
        ExecuteReport();
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
    }
}
