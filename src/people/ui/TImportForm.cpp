/*
 * Leads the user through an import of people in four pages: choose a file, map its columns, load
 * the rows into a temporary table, and import them. Going from the first page to the second runs
 * enterMapping, which reads m_file and sets up m_mapping; btnLoadClick passes both to m_import,
 * and btnImportClick works on what was loaded there. The two long steps run inside their click
 * handlers and share m_running and m_cancelRequested with the Cancel button through
 * keepResponsive. The file name, the duplicates choice and the mapping are kept in an ini file
 * between runs.
 */
#include "people/ui/TImportForm.h"

#include "core/model/EQvCancelled.h"
#include "core/model/EQvError.h"
#include "core/model/TIniFile.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TUserMessages.h"
#include "core/ui/THelpWindow.h"
#include "people/model/TImportRowsModel.h"
#include "people/model/TdmPeople.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Adds a page with a heading and an introduction, and hands its layout back so that the caller can
// add more below them. The order of the calls gives the page numbers that showPage relies on: 0
// file, 1 mapping, 2 loading, 3 import.
QWidget* page(QStackedWidget* pages, const QString& title, const QString& text, QVBoxLayout** layout) {
    auto* w = new QWidget(pages);
    auto* l = new QVBoxLayout(w);
    auto* heading = new QLabel(title, w);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* intro = new QLabel(text, w);
    intro->setWordWrap(true);
    l->addWidget(heading);
    l->addWidget(intro);
    pages->addWidget(w);
    *layout = l;
    return w;
}

} // namespace

TImportForm::TImportForm(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                         QWidget* parent)
    : QDialog(parent), m_g(globals), m_messages(messages) {
    const auto& people = dataset.Require<TdmPeople>(tr("The people register is not open."));
    m_import = std::make_unique<TPeopleImport>(people.Database(), globals);
    // The model is built on the importer, so m_import has to exist first.
    m_model = std::make_unique<TImportRowsModel>(*m_import);
    setObjectName(QStringLiteral("TImportForm"));
    setWindowTitle(tr("Import People"));
    resize(900, 620);
    setModal(true);
    auto* main = new QVBoxLayout(this);
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    main->addWidget(Pages);

    // Each call of page points this at the new page's layout, so what is added after a call lands
    // on that page.
    QVBoxLayout* l = nullptr;
    page(Pages, tr("Step 1: Select Import Source"),
         tr("Select the name of the file you want to import into Quorvel. Check the box below if the first "
            "line "
            "of the file contains the field names."),
         &l);
    // Boxes and widgets made without a parent get one when their layout becomes part of a page,
    // and Qt then deletes them with it.
    auto* box = new QGroupBox(tr("File to Import"));
    auto* row = new QHBoxLayout(box);
    edFileName = new QLineEdit(box);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    btnBrowse = new QPushButton(tr("Browse"), box);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    row->addWidget(edFileName);
    row->addWidget(btnBrowse);
    l->addWidget(box);
    cbFieldNames = new QCheckBox(tr("First line contains field names"));
    cbFieldNames->setObjectName(QStringLiteral("cbFieldNames"));
    // The third state means undecided, and enterMapping settles it from the first line of the
    // file. A box the user has already ticked or cleared is left alone.
    cbFieldNames->setTristate(true);
    cbFieldNames->setCheckState(Qt::PartiallyChecked);
    l->addWidget(cbFieldNames);
    l->addStretch();

    page(Pages, tr("Step 2: Map Fields"),
         tr("Select which fields in the import file should be mapped to which fields in Quorvel."), &l);
    auto* lists = new QHBoxLayout;
    auto* sourceBox = new QGroupBox(tr("Import Source Fields"));
    (new QVBoxLayout(sourceBox))->addWidget(lvSource = new QTreeWidget);
    lvSource->setObjectName(QStringLiteral("lvSource"));
    lvSource->setHeaderLabels({tr("Source"), tr("Mapped To")});
    lvSource->setRootIsDecorated(false);
    auto* destBox = new QGroupBox(tr("Quorvel Fields"));
    (new QVBoxLayout(destBox))->addWidget(lvDest = new QTreeWidget);
    lvDest->setObjectName(QStringLiteral("lvDest"));
    lvDest->setHeaderLabels({tr("Field Name"), tr("Data Type")});
    lvDest->setRootIsDecorated(false);
    auto* mapButtons = new QVBoxLayout;
    mapButtons->addWidget(btnMap = new QPushButton(tr("Map")));
    mapButtons->addWidget(btnClear = new QPushButton(tr("Clear")));
    mapButtons->addWidget(btnClearAll = new QPushButton(tr("Clear All")));
    mapButtons->addStretch();
    btnMap->setObjectName(QStringLiteral("btnMap"));
    lists->addWidget(sourceBox);
    lists->addLayout(mapButtons);
    lists->addWidget(destBox);
    l->addLayout(lists);
    // How the file was read, beside the columns it gave.
    lblEncoding = new QLabel;
    lblEncoding->setObjectName(QStringLiteral("lblEncoding"));
    lblEncoding->setWordWrap(true);
    l->addWidget(lblEncoding);

    page(Pages, tr("Step 3: Import to Temporary Table"),
         tr("Click the button to import the data into a temporary table, then check the boxes under "
            "Household to "
            "indicate which records will have a Household address record created for them. "),
         &l);
    l->addWidget(btnLoad = new QPushButton(tr("Import to Temporary Table")));
    btnLoad->setObjectName(QStringLiteral("btnLoad"));
    l->addWidget(pbLoad = new QProgressBar);
    l->addWidget(gridRows = new QTableView);
    gridRows->setObjectName(QStringLiteral("gridRows"));
    // The view does not take ownership of the model; m_model keeps it.
    gridRows->setModel(m_model.get());
    auto* issues = new QHBoxLayout;
    issues->addWidget(lblIssues = new QLabel, 1);
    lblIssues->setWordWrap(true);
    issues->addWidget(btnSaveIssues = new QPushButton(tr("Save List...")));
    btnSaveIssues->setEnabled(false);
    l->addLayout(issues);

    page(Pages, tr("Step 4: Import to Quorvel"),
         tr("Select how you want duplicate records handled, then click the button below to import the "
            "records in "
            "the temporary table into Quorvel data files."),
         &l);
    auto* dupBox = new QGroupBox(tr("How should duplicates be handled? "));
    auto* dupLayout = new QVBoxLayout(dupBox);
    rgDuplicates = new QButtonGroup(this);
    rgDuplicates->setObjectName(QStringLiteral("rgDuplicates"));
    const QString choices[] = {tr("Replace duplicates with items imported"),
                               tr("Allow duplicates to be created"), tr("Do not import duplicate items")};
    // The ids 0 to 2 are written to the ini file and cast to TPeopleImport::TDuplicates by
    // btnImportClick. Reordering the choices would change the meaning of saved settings and of the
    // import itself.
    for (int i = 0; i < 3; ++i) {
        auto* rb = new QRadioButton(choices[i]);
        rb->setObjectName(QStringLiteral("rbDuplicates%1").arg(i));
        rgDuplicates->addButton(rb, i);
        dupLayout->addWidget(rb);
    }
    l->addWidget(dupBox);
    l->addWidget(btnImport = new QPushButton(tr("Import to Quorvel")));
    btnImport->setObjectName(QStringLiteral("btnImport"));
    l->addWidget(pbImport = new QProgressBar);
    l->addWidget(lblResult = new QLabel);
    lblResult->setWordWrap(true);
    l->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBack = new QPushButton(tr("Back")));
    buttons->addWidget(btnNext = new QPushButton(tr("Next")));
    buttons->addWidget(btnCancel = new QPushButton(tr("Cancel")));
    buttons->addWidget(btnHelp = new QPushButton(tr("Help")));
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnNext->setDefault(true);
    main->addLayout(buttons);

    connect(btnBack, &QPushButton::clicked, this, [this] { showPage(Pages->currentIndex() - 1); });
    connect(btnNext, &QPushButton::clicked, this, [this] { showPage(Pages->currentIndex() + 1); });
    // During a load or an import the button only raises a flag, which keepResponsive passes on at
    // the next progress call. The dialog stays open then, because the running handler still uses
    // it. At other times the button closes the dialog.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        if (m_running)
            m_cancelRequested = true;
        else
            reject();
    });
    connect(btnHelp, &QPushButton::clicked, this, [] { THelpWindow::ShowTopic(HelpTopic, QString()); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        const QString name = QFileDialog::getOpenFileName(this, tr("Import People"), edFileName->text(),
                                                          tr("Text file (*.txt *.csv);;Any file (*)"));
        // The name is empty when the file dialog was cancelled, and the earlier one then stays.
        if (!name.isEmpty())
            edFileName->setText(name);
    });
    connect(btnMap, &QPushButton::clicked, this, [this] {
        // Both lists are filled in the order of their data, so a row's index is also the column
        // number or the index into Fields(). With no current row the index is -1, and nothing is
        // mapped.
        const int column = lvSource->indexOfTopLevelItem(lvSource->currentItem());
        const int field = lvDest->indexOfTopLevelItem(lvDest->currentItem());
        if (column < 0 || field < 0)
            return;
        m_mapping.Map(column, TImportMapping::Fields()[field].Name);
        fillLists();
    });
    connect(btnClear, &QPushButton::clicked, this, [this] {
        m_mapping.Clear(lvSource->indexOfTopLevelItem(lvSource->currentItem()));
        fillLists();
    });
    connect(btnClearAll, &QPushButton::clicked, this, [this] {
        m_mapping.ClearAll();
        fillLists();
    });
    connect(btnLoad, &QPushButton::clicked, this, &TImportForm::btnLoadClick);
    connect(btnImport, &QPushButton::clicked, this, &TImportForm::btnImportClick);
    connect(btnSaveIssues, &QPushButton::clicked, this, [this] {
        const QString name =
            QFileDialog::getSaveFileName(this, tr("Save List"), QString(), tr("Text file (*.csv)"));
        if (name.isEmpty())
            return;
        try {
            m_import->SaveIssues(name);
        } catch (const EQvError& e) {
            m_messages.ShowError(e.Message());
        }
    });
    // The settings go into widgets made above, so they are read only now. showPage(0) then sets
    // the Back and Next buttons without reading any file.
    readSettings();
    showPage(0);
}

// The settings are saved however the dialog was closed. The widgets can still be read here, since
// the base class deletes them after this body.
TImportForm::~TImportForm() {
    writeSettings();
}

void TImportForm::readSettings() {
    TIniFile ini(QDir(m_g.AppDataFolder).filePath(QStringLiteral("QVImport.ini")));
    if (!ini.Load())
        m_messages.ShowWarning(ini.ErrorString());
    edFileName->setText(ini.ReadString(QStringLiteral("Import"), QStringLiteral("ImportFile")));
    const int choice = ini.ReadInteger(QStringLiteral("Import"), QStringLiteral("Duplicates"), 0);
    // The group has no button for an id outside 0 to 2, so a stray number in the file, such as 7,
    // falls back to the first choice instead of using a null pointer. One button is thus checked
    // from here on.
    rgDuplicates->button(choice >= 0 && choice <= 2 ? choice : 0)->setChecked(true);
    m_savedMapping.Read(ini);
    // Ties the saved mapping to its file: enterMapping uses it only while the box still holds this
    // name.
    m_mappedFile = edFileName->text();
}

// m_mapping has no columns if the second page was never reached or the file could not be read.
// m_savedMapping is written in that case, so opening and closing the window does not wipe the
// stored mapping.
void TImportForm::writeSettings() {
    TIniFile ini(QDir(m_g.AppDataFolder).filePath(QStringLiteral("QVImport.ini")));
    ini.Load();
    ini.WriteString(QStringLiteral("Import"), QStringLiteral("ImportFile"), edFileName->text());
    ini.WriteInteger(QStringLiteral("Import"), QStringLiteral("Duplicates"), rgDuplicates->checkedId());
    (m_mapping.ColumnCount() > 0 ? m_mapping : m_savedMapping).Write(ini);
    if (!ini.UpdateFile())
        m_messages.ShowWarning(ini.ErrorString());
}

void TImportForm::showPage(int index) {
    if (index < 0 || index > 3)
        return;
    // The file is read only on the way forward from the first page. Going back from the third page
    // to the second keeps the mapping as it stands. The page also opens when the file cannot be
    // read, with no source columns in it.
    if (index == 1 && Pages->currentIndex() == 0)
        enterMapping();
    Pages->setCurrentIndex(index);
    btnBack->setEnabled(index > 0);
    btnNext->setEnabled(index < 3);
}

// Everything from the earlier file is dropped before the new one is loaded. If the load fails, the
// source list is therefore empty and does not show columns that m_file no longer has.
void TImportForm::enterMapping() {
    lvSource->clear();
    lblEncoding->clear();
    m_file = TImportFile();
    m_mapping = TImportMapping();
    try {
        m_file.Load(edFileName->text());
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
        fillLists();
        return;
    }
    if (m_file.ReadAsWindows1252())
        lblEncoding->setText(tr("The file is not UTF-8 text; it was read as Windows-1252."));
    // Left undecided, the box follows the file: a first line that names fields we know is
    // the line of names, not a person to import.
    if (cbFieldNames->checkState() == Qt::PartiallyChecked) {
        const QStringList first = m_file.FirstRecord();
        // One column for which ProposeField finds a field is enough to tick the box. A first
        // record without columns clears it.
        const bool names = std::any_of(first.begin(), first.end(), [](const QString& column) {
            return !TImportMapping::ProposeField(column).isEmpty();
        });
        cbFieldNames->setCheckState(names ? Qt::Checked : Qt::Unchecked);
    }
    // A mapping kept for this file and these columns is used again; other files get one
    // proposed from their column names.
    const TImportMapping saved = edFileName->text() == m_mappedFile ? m_savedMapping : TImportMapping();
    m_mapping = TImportMapping::ForColumns(m_file.FirstRecord(), saved);
    // The mapping and its file name are replaced together and only after a successful load, so a
    // file that cannot be read leaves the earlier pair as it was.
    m_savedMapping = m_mapping;
    m_mappedFile = edFileName->text();
    fillLists();
}

void TImportForm::fillLists() {
    // Rebuilding the list loses the current row, so its number is taken first and set again
    // afterwards; otherwise the user would have to pick the column anew after each Map. When
    // enterMapping calls this the list is already empty, the number is -1 and no row is chosen.
    const int current = lvSource->indexOfTopLevelItem(lvSource->currentItem());
    lvSource->clear();
    for (int i = 0; i < m_mapping.ColumnCount(); ++i)
        lvSource->addTopLevelItem(
            new QTreeWidgetItem({m_mapping.SourceFields[i], m_mapping.MappedDisplay(i)}));
    if (current >= 0 && current < lvSource->topLevelItemCount())
        lvSource->setCurrentItem(lvSource->topLevelItem(current));
    // The destination fields do not depend on the file, so they are filled in once, and the row
    // chosen there survives later calls.
    if (lvDest->topLevelItemCount() == 0)
        for (const auto& f : TImportMapping::Fields())
            lvDest->addTopLevelItem(new QTreeWidgetItem({f.Label, TImportMapping::TypeName(f.Kind)}));
}

// Serves as the progress callback of LoadRows and Import, where false asks them to stop.
// processEvents has to run before the flag is read, because it delivers the click on Cancel that
// sets it. It delivers other clicks too, which is why each handler disables its own button first:
// a second click would start the same work inside the first.
bool TImportForm::keepResponsive(QProgressBar* bar, int percent) {
    bar->setValue(percent);
    QApplication::processEvents();
    return !m_cancelRequested;
}

void TImportForm::btnLoadClick() {
    m_running = true;
    // A request left over from an earlier run would otherwise stop this one at its first progress
    // call.
    m_cancelRequested = false;
    btnLoad->setEnabled(false);
    try {
        // Only a ticked box makes the first line a line of names; the undecided state counts as
        // no, like a cleared box.
        m_import->LoadRows(m_file, m_mapping, cbFieldNames->checkState() == Qt::Checked,
                           [this](int p) { return keepResponsive(pbLoad, p); });
    } catch (const EQvCancelled&) {
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
    }
    // Reached after success, cancelling and errors alike, so the grid, the summary and the Save
    // List button follow whatever the importer holds now.
    m_model->Reload();
    pbLoad->setValue(100);
    lblIssues->setText(m_import->IssueSummary());
    btnSaveIssues->setEnabled(!m_import->Issues().isEmpty());
    btnLoad->setEnabled(true);
    m_running = false;
}

void TImportForm::btnImportClick() {
    // showPage lets the user reach this page without loading anything, so the check has to be made
    // here.
    if (!m_import->Loaded()) {
        m_messages.ShowError(tr("You must first complete Step 3!"));
        return;
    }
    m_running = true;
    m_cancelRequested = false;
    btnImport->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The checked id is one of 0 to 2, since readSettings has checked a button and the group
        // is exclusive.
        const auto result =
            m_import->Import(static_cast<TPeopleImport::TDuplicates>(rgDuplicates->checkedId()),
                             [this](int p) { return keepResponsive(pbImport, p); });
        // With a result text R and an issue summary S the label reads "Imported: R. S."; without
        // issues it reads "Imported: R."
        QString text = tr("Imported: %1.").arg(TPeopleImport::ResultText(result));
        if (!m_import->IssueSummary().isEmpty())
            text += QLatin1Char(' ') + m_import->IssueSummary() + QLatin1Char('.');
        lblResult->setText(text);
    } catch (const EQvCancelled&) {
        lblResult->setText(tr("The import was cancelled; nothing was imported."));
    } catch (const EQvError& e) {
        lblResult->setText(e.Message());
        // The wait cursor is taken off while the message waits for an answer and then set again.
        // Override cursors are stacked, so the restore after the try block needs one to remove on
        // this path as well.
        QApplication::restoreOverrideCursor();
        m_messages.ShowError(e.Message());
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    pbImport->setValue(100);
    // Only the caption changes, however the attempt ended. The button's handler stays the same, so
    // during another run it still asks for a stop.
    btnCancel->setText(tr("Close"));
    btnImport->setEnabled(true);
    m_running = false;
}
