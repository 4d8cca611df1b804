#pragma once

#include "shared/ui/TValueEditor.h"

#include <QLineEdit>
#include <QPointer>
#include <QVector>

class QFrame;
class QTableView;
class TLookupList;
class TLookupMatches;
class TTable;

// The box that chooses an entry of another table by typing it: a person by name, a fund, a
// group. What is typed is read as a whole ("Bellamy, Keith", "Keith Bellamy", "bell"): the list
// under the box shows the entries it fits, Down and Up move in it, Enter, Tab or a click takes
// the highlighted one. The text alone is taken when it fits exactly one entry; when it fits
// several the box says so rather than guess, and people of the same name are listed with what
// tells them apart. A space is just a space: nothing opens or starts again on it. Alt+Down, F4
// or the button at the right show the whole list. An empty box chooses nothing. Coming into the
// box, by key or by click, selects its text, so that a name typed replaces the one shown.
class TLookupBox : public QLineEdit, public TValueEditor {
    Q_OBJECT
public:
    explicit TLookupBox(QWidget* parent = nullptr);
    ~TLookupBox() override;

    // Entries from a table: the key stored, the text shown.
    void SetLookup(TTable* table, const QString& keyField, const QString& textField);
    // Entries from a list that several boxes share (the cells of one grid column).
    void SetList(TLookupList* list);
    TLookupList* List() const { return m_list; }
    // Reads the entries again (the table changed) and shows the chosen entry's text anew.
    void Reload();

    // The key of the entry the text stands for (see TValueEditor); SetValue shows an entry.
    QVariant Value() const override;
    void SetValue(const QVariant& key) override;
    bool IsEmpty() const override { return text().trimmed().isEmpty(); }

    // The list under the box: the whole list, opened at the entry shown.
    void ShowList();
    bool ListShown() const;
    void HideList();
    QTableView* ListView() const { return m_view; }
    // The entry highlighted in the list, or -1.
    int Highlighted() const;
    // Takes an entry: its text goes into the box and Chosen is sent.
    void Choose(int entry);

Q_SIGNALS:
    // An entry was taken from the list; its text is in the box.
    void Chosen();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void typed(const QString& text);
    void showEntries(const QVector<int>& entries, int highlight);
    void moveHighlight(int by);
    void ensurePopup();

    TLookupList* m_list = nullptr;
    bool m_ownsList = false;
    QVariant m_shownKey; // the entry given by SetValue, and its text
    QString m_shownText;
    QVariant m_chosenKey; // the entry taken from the list, while its text is unchanged
    QString m_chosenText;
    bool m_hasChosen = false;
    bool m_navigated = false; // the user moved the highlight
    bool m_clickedIn = false; // the focus came with a click, whose release selects the text
    QFrame* m_popup = nullptr;
    QTableView* m_view = nullptr;
    TLookupMatches* m_matches = nullptr;
};
