#pragma once

#include "core/model/EQvError.h"
#include "core/ui/TManagerWindow.h"
#include "shared/ui/TDataSource.h"

#include <QHash>
#include <QPair>
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

class EQvRecordChanged;
class QAction;
class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class QComboBox;
class QTableView;
class QToolBar;
class QVBoxLayout;
#include "shared/ui/TBrowseForm.h"
class TField;
class TIQPlacement;
class TDatabase;
class TQVGlobals;
class TTSFilterDialog;
class TTable;
class TUserMessages;

// The common base of every manager window: one main table edited one record at a time, the
// same toolbar (navigation, insert, change, delete, post, cancel, sort, find, search, filter,
// browse, print, help), the same keys, the confirmed delete and the saving of a pending
// edit on close. A manager gives its table and settings, places its bound controls in
// Client(), lists the buttons its bar shows, and overrides the hooks it needs.
class TTSBaseEntry2 : public TManagerWindow {
    Q_OBJECT
public:
    enum TButton {
        bbFirst,
        bbPrior,
        bbNext,
        bbLast,
        bbInsert,
        bbCopy,
        bbChange,
        bbDelete,
        bbPost,
        bbCancel,
        bcIndexSelect,
        bbFind,
        bbSearch,
        bbFilter,
        bbBrowse,
        bbPrint,
        bbHelp,
        bbEmail,
        Separator
    };

    TTSBaseEntry2(TQVGlobals& globals, TUserMessages& messages, QWidget* parent = nullptr);
    ~TTSBaseEntry2() override;

    // Settings a manager gives when it is made.
    QString DefaultIndex;
    QString KeyField;
    int HelpTopic = 0;
    QString FilterName;
    QString ReportTitle1;
    QString ReportTitle2;
    QString DeleteConfirmation = QStringLiteral("Delete this record?");
    bool EnterAsTab = false;

    TDataSource* DataSource1 = nullptr;
    // Where saved filters are kept (null: the window's filter is not remembered).
    TDatabase* FiltersDatabase = nullptr;
    // Made by OpenData when FilterName is not empty.
    TTSFilterDialog* FilterDialog = nullptr;
    TTable* MainDataSet() const { return m_table.get(); }
    // The window owns the table from now on.
    void SetMainDataSet(std::unique_ptr<TTable> table);
    QStringList IndexFields() const { return m_indexFields; }

    // The buttons the bar shows, in order, with Separator between groups.
    void SetToolbarButtons(const QVector<TButton>& buttons);
    QAction* Action(TButton button) const { return m_actions.value(button); }
    QComboBox* SortBox() const { return m_sortBox; }
    QToolBar* ToolBar() const { return m_toolbar; }
    // Where the manager places its controls.
    QWidget* Client() const { return m_client; }

    // Opens the data; false when it could not be opened (the window then closes).
    bool Start() override;
    void UpdateButtons();
    TQVGlobals& Globals() const { return m_globals; }
    TUserMessages& Messages() const { return m_messages; }
    // The key under which the window's placement is kept: its class name.
    QString PlacementKey() const override;
    void SetFiltersDatabase(TDatabase* database) override { FiltersDatabase = database; }

    // Commands
    void First();
    void Prior();
    void Next();
    void Last();
    void Insert() override;
    // Inserts a new record holding the given fields of the current one (the others keep
    // their new-record values): what a manager's Copy button does.
    void InsertCopy(const QStringList& fieldNames);
    void Change();
    void Cancel();
    void Find() override;
    void Search();
    void Browse();
    void Filter();
    void Contents();
    // Requests of the Search window.
    void SearchFindFirst(const QString& text);
    void SearchFindNext(const QString& text);
    bool SearchFor(const QString& text);
    TBrowseForm* BrowseWindow() const { return m_browse; }
    // Posts a pending edit; false (with the message shown) when a rule refused it.
    bool PostPending();

    // Hooks
    virtual void bbPostClick();
    virtual void bbDeleteClick();
    virtual void StateChange();
    virtual void DataChange(TField* field);
    virtual bool OpenData();
    virtual void AfterDeleteRecord() {}
    virtual void BeforeDeleteRecord() {}
    virtual void AfterPostRecord() {}
    virtual void BeforePostRecord() {}
    virtual void SetupBrowseGrid(QTableView* grid) {}
    virtual QString GetIndexCaption(const QString& indexName) { return indexName; }
    // Between binding the filter dialog to the table and loading the saved filter (people
    // windows take out the household items here).
    virtual void SetupFilterDialog(TTSFilterDialog* dialog) {}
    // Buttons a manager supplies.
    virtual void PrintClick() {}
    virtual void CopyClick() {}
    virtual void EmailClick() {}
    virtual bool HasPrint() const { return false; }

Q_SIGNALS:
    void Closed();

protected:
    // Bound controls made the same way in every manager: on a data source (the window's own
    // unless another is given), with the object name tests and placements find them by, in
    // parent (the client area unless another is given).
    TDBEdit* BoundEdit(const QString& field, const QString& name, bool capitalize = false,
                       QWidget* parent = nullptr, TDataSource* source = nullptr);
    TDBDateEdit* BoundDate(const QString& field, const QString& name, QWidget* parent = nullptr,
                           TDataSource* source = nullptr);
    // A drop-down that remembers the entries used most recently, at most maxItems of them.
    TDBComboBox* BoundList(const QString& field, const QString& name, int maxItems, bool capitalize = false,
                           QWidget* parent = nullptr, TDataSource* source = nullptr);

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showError(const QString& text);
    // The caption of an index from a manager's list of (index, caption); empty when the index
    // is not offered.
    static QString IndexCaptionFrom(const QString& indexName, const QList<QPair<QString, QString>>& captions);
    // Runs at the end of UpdateButtons: a manager's own enabling rules.
    virtual void AdjustButtons() {}
    // Runs a command, showing a refusal of the data as an error box; false when it was refused.
    template <typename F> bool run(F f) {
        try {
            f();
            return true;
        } catch (const EQvError& e) {
            showError(e.Message());
            return false;
        }
    }

private:
    void createActions();
    // Saves a pending edit (implicitly: only when something was typed); a clash with another
    // user's change is settled with the user.
    bool savePending(bool implicit);
    bool resolveClash(const EQvRecordChanged& clash);
    void fillSortBox();
    bool handleKey(QKeyEvent* key, bool execute);
    void updateFilterLook();

    TQVGlobals& m_globals;
    TUserMessages& m_messages;
    std::unique_ptr<TTable> m_table;
    QStringList m_indexFields;
    QHash<int, QAction*> m_actions;
    QHash<int, std::function<void()>> m_commands;
    QToolBar* m_toolbar = nullptr;
    QComboBox* m_sortBox = nullptr;
    QVector<QString> m_sortIndexes;
    QWidget* m_client = nullptr;
    QPointer<TBrowseForm> m_browse;
    bool m_started = false;
};
