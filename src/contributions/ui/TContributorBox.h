#pragma once

#include <QLineEdit>
#include <QPointer>

class QFrame;
class QTableView;
class TDataSource;
class TFieldLink;
class TTable;
class TTableModel;

// The box a gift's envelope number is typed into (digits only), with a list of the numbers in
// use and their holders' names to pick from (the button at the right, Alt+Down or F4). A
// number nobody has may be typed too: the gift is then posted without a contributor. The
// number is read when the box is left or the gift saved.
class TContributorBox : public QLineEdit {
    Q_OBJECT
public:
    TContributorBox(TDataSource* source, const QString& fieldName, QWidget* parent = nullptr);
    TFieldLink* Link() const { return m_link; }

    // The people with envelope numbers in the order of the numbers: an open table object
    // whose ENVELOPE and FULLNAME fields the list shows (the box changes their labels).
    void SetContributors(TTable* people);
    // The number in the box as typed so far; 0 when there is none.
    int TypedEnvelope() const;

    void ShowList();
    QTableView* List() const { return m_list; }

Q_SIGNALS:
    // A number was picked from the list and written into the gift.
    void Picked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pick(int row);

    TFieldLink* m_link;
    QPointer<TTable> m_people;
    TTableModel* m_model = nullptr;
    QFrame* m_popup = nullptr;
    QTableView* m_list = nullptr;
};
