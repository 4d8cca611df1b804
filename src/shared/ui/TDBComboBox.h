#pragma once

#include <QComboBox>

class TDataSource;
class TFieldLink;

// An editable drop-down bound to a text field. As a most-recently-used box it also keeps its
// list: an entry typed or chosen moves to the top, and the list holds at most MaxItems.
class TDBComboBox : public QComboBox {
    Q_OBJECT
public:
    TDBComboBox(TDataSource* source, const QString& fieldName, QWidget* parent = nullptr);
    TFieldLink* Link() const { return m_link; }

    void SetMostRecentlyUsed(bool on, int maxItems = 10);
    void SetItems(const QStringList& items);
    QStringList Items() const;
    // Moves (or adds) the entry to the top of a most-recently-used list.
    void AddToList(const QString& entry);
    // Capitalises typed words as TCapitalizer does.
    void SetCapitalize(bool on);

private:
    TFieldLink* m_link;
    bool m_mru = false;
    int m_maxItems = 10;
    bool m_showing = false;
};
