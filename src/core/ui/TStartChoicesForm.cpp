/*
 * Builds the start-up dialog and reports what was picked in it. The constructor creates the radio
 * buttons with ids that equal the TChoice values, and Choice and SetChoice convert between the two
 * by a plain cast. The dialog acts on nothing itself: the caller runs it, then reads the choice
 * and the check box.
 */
#include "core/ui/TStartChoicesForm.h"

#include "core/ui/THelpWindow.h"
#include "core/ui/TMessageBoxes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

TStartChoicesForm::TStartChoicesForm(const QString& currentDataset, bool showStartChoices, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TStartChoicesForm"));
    setWindowTitle(QStringLiteral("Quorvel"));
    AdjustFormFont(this);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Quorvel"), this);
    QFont f = title->font();
    f.setPixelSize(21);
    f.setBold(true);
    title->setFont(f);
    title->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("Current dataset location: "), this));
    auto* location = new QLabel(currentDataset, this);
    location->setObjectName(QStringLiteral("lblLocation"));
    layout->addWidget(location);
    auto* box = new QGroupBox(QStringLiteral("Would you like to "), this);
    auto* boxLayout = new QVBoxLayout(box);
    m_group = new QButtonGroup(this);
    m_group->setObjectName(QStringLiteral("m_group"));
    const char* texts[] = {"Open the current dataset", "Open the Sample dataset",
                           "Open a dataset in another location", "Close the program"};
    // The index serves as button id and must match TChoice, so the texts stand in the order of
    // that enum; id 2 is OpenOther, for example.
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QLatin1String(texts[i]), box);
        r->setObjectName(QStringLiteral("rbChoice%1").arg(i));
        m_group->addButton(r, i);
        boxLayout->addWidget(r);
    }
    m_group->button(0)->setChecked(true);
    layout->addWidget(box);
    m_dontShow = new QCheckBox(QStringLiteral("Don't show this dialog again"), this);
    m_dontShow->setObjectName(QStringLiteral("cbDontShow"));
    // The box asks the opposite of the setting, so the flag is inverted here; DontShowAgain
    // returns the inverted sense too.
    m_dontShow->setChecked(!showStartChoices);
    layout->addWidget(m_dontShow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::helpRequested, this, []() { THelpWindow::ShowTopic(60); });
    layout->addWidget(buttons);
    // Comes last because the size hint depends on all widgets added above, including the length of
    // the dataset location.
    setFixedSize(sizeHint());
}

TStartChoicesForm::TChoice TStartChoicesForm::Choice() const {
    // checkedId is -1 when no button is checked; qMax turns that into 0, which is OpenCurrent.
    return static_cast<TChoice>(qMax(0, m_group->checkedId()));
}

void TStartChoicesForm::SetChoice(TChoice choice) {
    m_group->button(choice)->setChecked(true);
}

bool TStartChoicesForm::DontShowAgain() const {
    return m_dontShow->isChecked();
}
