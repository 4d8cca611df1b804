#pragma once

#include <QDialog>

class QPushButton;
class TDatabase;
class TFilterEditor;
class TTable;
class TUserMessages;

// The filter dialog of a window: the filter editor for one table with OK, Cancel and Help.
// With a name, OK stores the criteria under it before applying them; without one the dialog
// is a one-time selection.
class TTSFilterDialog : public QDialog {
    Q_OBJECT
public:
    // filters: the saved-filters database (null: nothing is stored or loaded).
    TTSFilterDialog(TDatabase* filters, TUserMessages& messages, QWidget* parent = nullptr);

    void BindDataSet(TTable* table);
    void RemoveHouseholdItems();
    // Loads the criteria saved under the name and applies them.
    void LoadNamedFilter(const QString& name);
    const QString& FilterName() const { return m_filterName; }
    // Shows the dialog; true when it was closed with OK.
    bool Execute();
    // The criteria being edited.
    TFilterEditor& Editor() const { return *FilterControl; }

    void btnOKClick();
    void FilterControlApplyFilter();

private:
    TDatabase* m_filters;
    TUserMessages& m_messages;
    QString m_filterName;
    bool m_keepStored = false; // the stored filter did not load whole and was not changed since
    bool m_loading = false;

    TFilterEditor* FilterControl = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
};
