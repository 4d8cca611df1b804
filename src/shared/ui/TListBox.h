#pragma once

#include "shared/ui/TValueEditor.h"

#include <QComboBox>

// The box for text with a list of entries to pick from (titles, cities, visit types): anything
// may be typed, up to the length the field holds. As a most-recently-used box it also keeps its
// list: an entry typed or chosen moves to the top, and the list holds at most MaxItems.
class TListBox : public QComboBox, public TValueEditor {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent = nullptr);

    // The longest text taken (0: no limit).
    void SetMaxLength(int length);
    void SetMostRecentlyUsed(bool on, int maxItems = 10);
    void SetItems(const QStringList& items);
    QStringList Items() const;
    // Moves (or adds) the entry to the top of a most-recently-used list.
    void AddToList(const QString& entry);
    // Capitalises typed words as TCapitalizer does.
    void SetCapitalize(bool on);

    QVariant Value() const override;
    void SetValue(const QVariant& value) override;
    bool IsEmpty() const override { return currentText().trimmed().isEmpty(); }

protected:
    bool m_showing = false; // the box is being filled, not typed into

private:
    bool m_mru = false;
    int m_maxItems = 10;
};
