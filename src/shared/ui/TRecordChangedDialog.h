#pragma once

class EQvRecordChanged;
class QWidget;

// Asks what to do when a save found the record changed by another user: take their version,
// save over it, or go on editing. The box lists what they changed beside what is being saved.
class TRecordChangedDialog {
public:
    enum TChoice { Reload, SaveMine, KeepEditing };
    static TChoice Ask(QWidget* parent, const EQvRecordChanged& clash);
};
