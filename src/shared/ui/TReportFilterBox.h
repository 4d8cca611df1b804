#pragma once

#include <QGroupBox>

class TDatabase;
class TFilterEditor;
class TTable;
class TUserMessages;

// The filter group of a report dialog: the filter editor over the dialog's own table object,
// with the criteria saved under the dialog's filter name. The criteria last saved are loaded
// when the box is made and saved again when it goes, so they are kept even when nothing
// was printed (criteria that did not load whole are not written back unless changed).
// A dialog that keeps several filters (one per report template) gives no name, and loads and
// saves the criteria itself under the name of the moment.
class TReportFilterBox : public QGroupBox {
    Q_OBJECT
public:
    // filters: the saved-filters database (null: nothing is loaded or saved). filterName empty:
    // nothing is loaded when the box is made or saved when it goes.
    TReportFilterBox(const QString& title, TTable* table, TDatabase* filters, const QString& filterName,
                     QWidget* parent = nullptr);
    ~TReportFilterBox() override;

    TFilterEditor* Editor() const { return m_editor; }
    // The household fields of a people table are not offered.
    void RemoveHouseholdItems();
    // Makes the editor's conditions the table's filter.
    void ApplyFilter();
    // Removes every condition.
    void Clear();
    // Shows the criteria saved under the name instead of those shown (none when nothing is
    // saved under it); LoadProblem says what of them could not be loaded.
    void LoadFrom(const QString& name);
    // Saves the criteria shown under the name (the empty criteria too). Throws EQvError.
    void SaveTo(const QString& name);
    // What of the saved criteria could not be loaded (empty when all of them did); the dialog
    // says so when it is shown. The stored criteria are then kept unless the user changes them.
    QString LoadProblem;
    // Says so, when the saved criteria did not load whole.
    void TellLoadProblem(TUserMessages& messages) const;

private:
    TFilterEditor* m_editor;
    TDatabase* m_filters;
    QString m_filterName;
    bool m_keepStored = false;
};
