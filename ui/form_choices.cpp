// The user's choices in the menus and the direction's buttons: each passed
// to the core, which refuses what cannot change now; the marks then show
// the choice in force.

#include <QAction>
#include <QRadioButton>
#include <utility>

#include "quillon_form.h"
#include "ui_quillon_form.h"

namespace quillon {

void TQuillonForm::ShowChoices() {
    const Choices& choices = engine_.Current();
    (choices.direction == ConvertDirection::WmvToAvi ? ui_->WMVtoAVIRadioButton
                                                     : ui_->AVItoWMVRadioButton)
        ->setChecked(true);
    SyncDirectionMarks();
    QAction* const aspect = choices.aspect == AspectChoice::Ratio4x3     ? ui_->RatioMenuItem1
                            : choices.aspect == AspectChoice::Ratio16x10 ? ui_->RatioMenuItem2
                            : choices.aspect == AspectChoice::Ratio16x9  ? ui_->RatioMenuItem3
                                                                         : ui_->NoChangeMenuItem;
    for (QAction* item :
         {ui_->NoChangeMenuItem, ui_->RatioMenuItem1, ui_->RatioMenuItem2, ui_->RatioMenuItem3}) {
        item->setChecked(item == aspect);
    }
    ApplyQuality(choices.quality);
    ApplySimultaneous(engine_.SimultaneousChoice());
    ui_->KeepGoing1->setChecked(choices.keepGoing);
    ui_->KeepSourceDates1->setChecked(choices.keepSourceDates);
    ui_->OnExistsRename1->setChecked(choices.onExists == OnExists::Rename);
    ui_->OnExistsSkip1->setChecked(choices.onExists == OnExists::Skip);
    ui_->RememberList1->setChecked(engine_.RememberList());
}

void TQuillonForm::KeepGoing1Click(bool checked) {
    engine_.SetKeepGoing(checked);
}

void TQuillonForm::KeepSourceDates1Click(bool checked) {
    engine_.SetKeepSourceDates(checked);
}

void TQuillonForm::RememberList1Click(bool checked) {
    engine_.SetRememberList(checked);
    ui_->RememberList1->setChecked(engine_.RememberList());
}

void TQuillonForm::OnExistsMenuItemClick(QAction* chosen) {
    // Refused during a run: a run's rows share one rule. The marks show
    // the rule in force either way.
    engine_.SetOnExists(chosen == ui_->OnExistsSkip1 ? OnExists::Skip : OnExists::Rename);
    ShowChoices();
}

void TQuillonForm::WhenDoneMenuItemClick(QAction* chosen) {
    const WhenDone action = chosen == ui_->WhenDoneQuit1       ? WhenDone::Quit
                            : chosen == ui_->WhenDoneSuspend1  ? WhenDone::Suspend
                            : chosen == ui_->WhenDonePowerOff1 ? WhenDone::PowerOff
                                                               : WhenDone::Nothing;
    engine_.SetWhenDone(action);
    const std::pair<QAction*, WhenDone> marks[] = {{ui_->WhenDoneNothing1, WhenDone::Nothing},
                                                   {ui_->WhenDoneQuit1, WhenDone::Quit},
                                                   {ui_->WhenDoneSuspend1, WhenDone::Suspend},
                                                   {ui_->WhenDonePowerOff1, WhenDone::PowerOff}};
    for (const auto& [item, mark] : marks) item->setChecked(engine_.Current().whenDone == mark);
}

void TQuillonForm::QualityMenuItemClick(QAction* chosen) {
    const OutputQuality quality = chosen == ui_->QualityBalanced1   ? OutputQuality::Balanced
                                  : chosen == ui_->QualitySmallest1 ? OutputQuality::Smallest
                                                                    : OutputQuality::Highest;
    ApplyQuality(quality);
}

bool TQuillonForm::ApplyQuality(OutputQuality quality) {
    // A run's outputs share one quality: the core refuses it during a run.
    const bool applied = engine_.SetQuality(quality);
    const OutputQuality marking = engine_.Current().quality;
    ui_->QualityHighest1->setChecked(marking == OutputQuality::Highest);
    ui_->QualityBalanced1->setChecked(marking == OutputQuality::Balanced);
    ui_->QualitySmallest1->setChecked(marking == OutputQuality::Smallest);
    return applied;
}

void TQuillonForm::SimultaneousMenuItemClick(QAction* chosen) {
    const int choice = chosen == ui_->Simultaneous2       ? 2
                       : chosen == ui_->Simultaneous4     ? 4
                       : chosen == ui_->SimultaneousCores ? 0
                                                          : 1;
    ApplySimultaneous(choice);
}

bool TQuillonForm::ApplySimultaneous(int choice) {
    // Refused during a run (the menu is disabled then); the marks stay as they were.
    const bool applied = engine_.SetSimultaneousChoice(choice);
    const int marking = engine_.SimultaneousChoice();
    QAction* const marked = marking == 2                               ? ui_->Simultaneous2
                            : marking == 4                             ? ui_->Simultaneous4
                            : marking == ConversionEngine::kOnePerCore ? ui_->SimultaneousCores
                                                                       : ui_->Simultaneous1;
    for (QAction* item :
         {ui_->Simultaneous1, ui_->Simultaneous2, ui_->Simultaneous4, ui_->SimultaneousCores}) {
        item->setChecked(item == marked);
    }
    return applied;
}

void TQuillonForm::AVItoWMVRadioButtonClick(bool checked) {
    // Both buttons report each change; the one that became checked acts.
    if (!checked) return;
    const ConvertDirection chosen = ui_->WMVtoAVIRadioButton->isChecked()
                                        ? ConvertDirection::WmvToAvi
                                        : ConvertDirection::AviToWmv;
    // A switch empties the list: a list with videos is not emptied unasked.
    if (const std::optional<Message> question = engine_.DirectionQuestion(chosen)) {
        if (!Ask(*question, false)) {
            ShowChoices();
            return;
        }
    }
    engine_.SetDirection(chosen);
    UpdateSummaryPanel();
    SyncDirectionMarks();
}

void TQuillonForm::ConvertAVItoWMV1Click() {
    ui_->AVItoWMVRadioButton->setChecked(true);
    // Triggering a checkable item flipped its own mark; the radio buttons decide.
    SyncDirectionMarks();
}

void TQuillonForm::ConvertWMVtoAVI1Click() {
    ui_->WMVtoAVIRadioButton->setChecked(true);
    SyncDirectionMarks();
}

void TQuillonForm::NoChangeMenuItemClick(QObject* sender) {
    auto* chosen = qobject_cast<QAction*>(sender);
    if (!chosen) return;
    chosen->setChecked(true);
    for (QAction* item :
         {ui_->NoChangeMenuItem, ui_->RatioMenuItem1, ui_->RatioMenuItem2, ui_->RatioMenuItem3}) {
        if (item != chosen && item->isChecked()) item->setChecked(false);
    }
    engine_.SetAspect(chosen == ui_->RatioMenuItem1   ? AspectChoice::Ratio4x3
                      : chosen == ui_->RatioMenuItem2 ? AspectChoice::Ratio16x10
                      : chosen == ui_->RatioMenuItem3 ? AspectChoice::Ratio16x9
                                                      : AspectChoice::NoChange);
}

void TQuillonForm::SyncDirectionMarks() {
    ui_->ConvertWMVtoAVI1->setChecked(ui_->WMVtoAVIRadioButton->isChecked());
    ui_->ConvertAVItoWMV1->setChecked(ui_->AVItoWMVRadioButton->isChecked());
}

}  // namespace quillon
