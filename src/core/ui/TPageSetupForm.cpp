/*
 * Edits the report margins, the five default fonts and the metric setting held in the globals. The
 * constructor fills the controls from them and copies the fonts into m_fonts, where chooseFont
 * changes them through SetFontOf. Only accept writes to the globals, after all four margins have
 * been parsed, so Cancel leaves them as they were. The font tables, m_fonts, edFont and bbFont
 * share one index from 0 to 4.
 */
#include "core/ui/TPageSetupForm.h"

#include "core/model/TQVGlobals.h"
#include "core/model/TUserMessages.h"
#include "core/ui/THelpWindow.h"
#include "core/ui/TMessageBoxes.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Pointers to members let the constructor and accept copy the fonts in a loop. The order must
// match fontCaptions, or a font would be edited under another one's label.
TFontSetup TReportSetup::*const fontFields[5] = {&TReportSetup::Title1, &TReportSetup::Title2,
                                                 &TReportSetup::Caption, &TReportSetup::Item,
                                                 &TReportSetup::Footer};
const char* const fontCaptions[5] = {"Title 1", "Title 2", "Caption", "Items", "Footer"};

// Limits the value to what the three-character input mask can hold: 12.5 becomes 9.9, and 1.27 is
// shown as 1.3.
QString marginText(double value) {
    // One digit, the locale's decimal separator, one digit.
    return QLocale::system().toString(qBound(0.0, value, 9.9), 'f', 1);
}
} // namespace

TPageSetupForm::TPageSetupForm(TQVGlobals& globals, TUserMessages& messages, QWidget* parent)
    : QDialog(parent), m_globals(globals), m_messages(messages) {
    setWindowTitle(QStringLiteral("Page Setup"));
    auto* layout = new QVBoxLayout(this);

    gbMargin = new QGroupBox(this);
    gbMargin->setObjectName(QStringLiteral("gbMargin"));
    auto* ml = new QFormLayout(gbMargin);
    // The mask takes a digit, the system's decimal separator and a digit, such as 9,9 where a
    // comma is used. marginText and accept use the same locale, so the three must change together.
    const QString mask = QStringLiteral("9") + QLocale::system().decimalPoint() + QStringLiteral("9");
    const TReportSetup& setup = globals.ReportSetup;
    const struct {
        // The address of the member pointer, so that the loop can store each new box in its own
        // field.
        QLineEdit** edit;
        const char* caption;
        double value;
    } margins[] = {{&edLeft, "Left", setup.LeftMargin},
                   {&edRight, "Right", setup.RightMargin},
                   {&edTop, "Top", setup.TopMargin},
                   {&edBottom, "Bottom", setup.BottomMargin}};
    for (const auto& m : margins) {
        *m.edit = new QLineEdit(gbMargin);
        (*m.edit)->setObjectName(QStringLiteral("ed") + QLatin1String(m.caption));
        (*m.edit)->setInputMask(mask);
        (*m.edit)->setText(marginText(m.value));
        (*m.edit)->setMaximumWidth(60);
        ml->addRow(QLatin1String(m.caption), *m.edit);
    }
    layout->addWidget(gbMargin);

    auto* fontGroup = new QGroupBox(QStringLiteral("Default &Fonts"), this);
    auto* fl = new QGridLayout(fontGroup);
    for (int i = 0; i < 5; ++i) {
        m_fonts[i] = setup.*fontFields[i];
        edFont[i] = new QLineEdit(fontGroup);
        edFont[i]->setObjectName(QStringLiteral("edFont%1").arg(i));
        edFont[i]->setReadOnly(true);
        edFont[i]->setMinimumWidth(220);
        bbFont[i] = new QToolButton(fontGroup);
        bbFont[i]->setText(QStringLiteral("..."));
        fl->addWidget(new QLabel(QLatin1String(fontCaptions[i]), fontGroup), i, 0);
        fl->addWidget(edFont[i], i, 1);
        fl->addWidget(bbFont[i], i, 2);
        // The index is captured by value; the loop variable no longer exists when a button is
        // clicked.
        connect(bbFont[i], &QToolButton::clicked, this, [this, i] { chooseFont(i); });
        // Comes after the font copy and the edit box have been set, since showFont uses both.
        showFont(i);
    }
    layout->addWidget(fontGroup);

    cbMetric = new QCheckBox(QStringLiteral("&Use Metric Settings"), this);
    cbMetric->setObjectName(QStringLiteral("cbMetric"));
    cbMetric->setChecked(globals.Settings.UseMetric);
    connect(cbMetric, &QCheckBox::toggled, this, &TPageSetupForm::updateMarginCaption);
    layout->addWidget(cbMetric);
    // The box was ticked before the signal was connected, so the first title has to be set by
    // hand. Both gbMargin and cbMetric must exist by now.
    updateMarginCaption();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("btnHelp"));
    connect(help, &QPushButton::clicked, this, []() { THelpWindow::ShowTopic(322); });
    connect(buttons, &QDialogButtonBox::accepted, this, &TPageSetupForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Keeps the dialog at the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Called last because it adjusts only the labels that already exist.
    AdjustFormFont(this);
}

// Changes only the unit named in the title; the margin figures stay as typed.
void TPageSetupForm::updateMarginCaption() {
    gbMargin->setTitle(cbMetric->isChecked() ? QStringLiteral("&Margin (Centimeters)")
                                             : QStringLiteral("&Margin (Inches)"));
}

void TPageSetupForm::SetFontOf(int index, const TFontSetup& font) {
    m_fonts[index] = font;
    showFont(index);
}

void TPageSetupForm::showFont(int index) {
    const TFontSetup& f = m_fonts[index];
    edFont[index]->setText(QStringLiteral("%1, %2").arg(f.Name).arg(f.Size));
    // Shown in its own face, at a size that fits the box; the real size is kept beside it.
    QFont shown;
    f.AssignToFont(shown);
    // Must follow AssignToFont, so that the preview's size replaces the one from the setup.
    shown.setPointSize(10);
    edFont[index]->setFont(shown);
    // A QFont carries no colour, so the text colour is shown through the palette.
    QPalette pal = edFont[index]->palette();
    pal.setColor(QPalette::Text, f.TextColor());
    edFont[index]->setPalette(pal);
}

void TPageSetupForm::chooseFont(int index) {
    QFont font;
    m_fonts[index].AssignToFont(font);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, this, QStringLiteral("Font"));
    if (!ok)
        return;
    TFontSetup f = m_fonts[index];
    // The font dialog's result has no colour either, so the present one is passed along to be
    // kept.
    f.AssignFromFont(chosen, f.TextColor());
    SetFontOf(index, f);
}

void TPageSetupForm::accept() {
    const QLocale locale = QLocale::system();
    double values[4];
    // The edits, names and values share one order, on which the assignments below rely: values[0]
    // is the left margin, values[3] the bottom one.
    QLineEdit* edits[4] = {edLeft, edRight, edTop, edBottom};
    const char* names[4] = {"Left", "Right", "Top", "Bottom"};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // With a comma locale "2,5" gives 2.5. An emptied box still returns the mask's separator,
        // which is no number and is refused.
        values[i] = locale.toDouble(edits[i]->text().trimmed(), &ok);
        if (!ok) {
            // Nothing is taken over, and the dialog stays open with what was typed.
            m_messages.ShowError(QStringLiteral("'%1' is not a valid number for the %2 margin.")
                                     .arg(edits[i]->text(), QLatin1String(names[i])));
            edits[i]->setFocus();
            return;
        }
    }
    // Reached only when all four margins are valid; a bad bottom margin therefore leaves the other
    // three unchanged in the globals too.
    m_globals.Settings.UseMetric = cbMetric->isChecked();
    TReportSetup& setup = m_globals.ReportSetup;
    setup.LeftMargin = values[0];
    setup.RightMargin = values[1];
    setup.TopMargin = values[2];
    setup.BottomMargin = values[3];
    for (int i = 0; i < 5; ++i)
        setup.*fontFields[i] = m_fonts[i];
    QDialog::accept();
}
