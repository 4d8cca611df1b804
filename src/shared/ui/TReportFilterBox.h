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
class TReportFilterBox : public QGroupBox {
    Q_OBJECT
public:
    // filters: the saved-filters database (null: nothing is loaded or saved).
    TReportFilterBox(const QString& title, TTable* table, TDatabase* filters, const QString& filterName,
                     QWidget* parent = nullptr);
    ~TReportFilterBox() override;

    TFilterEditor* Editor() const { return m_editor; }
    // The household fields of a people table are not offered.
    void RemoveHouseholdItems();
    // Makes the editor's conditions the table's filter.
    void ApplyFilter();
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
