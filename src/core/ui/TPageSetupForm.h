#pragma once

#include "core/model/TReportSetup.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QToolButton;
class TQVGlobals;
class TUserMessages;

// "Page Setup": the default report margins and the fonts of the five report elements, and
// whether measures are metric. OK takes the values over into the program's settings in memory.
class TPageSetupForm : public QDialog {
    Q_OBJECT
public:
    TPageSetupForm(TQVGlobals& globals, TUserMessages& messages, QWidget* parent = nullptr);

    // The font an edit stands for, with its real size.
    const TFontSetup& FontOf(int index) const { return m_fonts[index]; }
    void SetFontOf(int index, const TFontSetup& font);

public Q_SLOTS:
    void accept() override;

private:
    void updateMarginCaption();
    void showFont(int index);
    void chooseFont(int index);

    TQVGlobals& m_globals;
    TUserMessages& m_messages;
    TFontSetup m_fonts[5];

    QGroupBox* gbMargin = nullptr;
    QLineEdit* edLeft = nullptr;
    QLineEdit* edRight = nullptr;
    QLineEdit* edTop = nullptr;
    QLineEdit* edBottom = nullptr;
    QLineEdit* edFont[5]{}; // Title 1, Title 2, Caption, Items, Footer
    QToolButton* bbFont[5]{};
    QCheckBox* cbMetric = nullptr;
};
