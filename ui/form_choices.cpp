// The user's choices in the menus and the direction's buttons: each passed
// to the core, which refuses what cannot change now; the marks then show
// the choices in force, as the window model has them.

#include <QAction>
#include <QActionGroup>
#include <QRadioButton>
#include <optional>
#include <utility>
#include <vector>

#include "choices/direction.h"
#include "quillon_form.h"
#include "ui_quillon_form.h"
#include "window_views.h"

namespace quillon {

namespace {

// Marks the item of group whose value is marked, and only it.
template <typename Value>
void Mark(const std::vector<std::pair<QAction*, Value>>& group, Value marked) {
    for (const auto& [item, value] : group) item->setChecked(value == marked);
}

template <typename Value>
Value ValueOf(const std::vector<std::pair<QAction*, Value>>& group, const QAction* chosen) {
    for (const auto& [item, value] : group) {
        if (item == chosen) return value;
    }
    return group.front().second;
}

}  // namespace

TQuillonForm::DirectionControls TQuillonForm::DirectionControlsOf(
    ConvertDirection direction) const {
    switch (direction) {
        case ConvertDirection::AviToWmv:
            return {ui_->AVItoWMVRadioButton, ui_->ConvertAVItoWMV1};
        case ConvertDirection::WmvToAvi:
            return {ui_->WMVtoAVIRadioButton, ui_->ConvertWMVtoAVI1};
    }
    return {};
}

std::vector<std::pair<QAction*, AspectChoice>> TQuillonForm::AspectItems() const {
    return {{ui_->NoChangeMenuItem, AspectChoice::NoChange},
            {ui_->RatioMenuItem1, AspectChoice::Ratio4x3},
            {ui_->RatioMenuItem2, AspectChoice::Ratio16x10},
            {ui_->RatioMenuItem3, AspectChoice::Ratio16x9}};
}

std::vector<std::pair<QAction*, OutputQuality>> TQuillonForm::QualityItems() const {
    return {{ui_->QualityHighest1, OutputQuality::Highest},
            {ui_->QualityBalanced1, OutputQuality::Balanced},
            {ui_->QualitySmallest1, OutputQuality::Smallest}};
}

std::vector<std::pair<QAction*, int>> TQuillonForm::SimultaneousItems() const {
    return {{ui_->Simultaneous1, 1},
            {ui_->Simultaneous2, 2},
            {ui_->Simultaneous4, 4},
            {ui_->SimultaneousCores, ConversionEngine::kOnePerCore}};
}

std::vector<std::pair<QAction*, OnExists>> TQuillonForm::OnExistsItems() const {
    return {{ui_->OnExistsRename1, OnExists::Rename}, {ui_->OnExistsSkip1, OnExists::Skip}};
}

std::vector<std::pair<QAction*, WhenDone>> TQuillonForm::WhenDoneItems() const {
    return {{ui_->WhenDoneNothing1, WhenDone::Nothing},
            {ui_->WhenDoneQuit1, WhenDone::Quit},
            {ui_->WhenDoneSuspend1, WhenDone::Suspend},
            {ui_->WhenDonePowerOff1, WhenDone::PowerOff}};
}

void TQuillonForm::GroupExclusiveChoices() {
    // A menu of one-of choices shows radio marks, as the desktop draws them
    // and screen readers announce them. The marks still come from the core
    // after each click (ShowChoices): the group only tells the style.
    const auto group = [this](auto items) {
        auto* actions = new QActionGroup(this);
        for (const auto& item : items) actions->addAction(item.first);
    };
    group(AspectItems());
    group(QualityItems());
    group(SimultaneousItems());
    group(OnExistsItems());
    group(WhenDoneItems());
    auto* directions = new QActionGroup(this);
    for (const DirectionProfile& profile : DirectionProfiles()) {
        directions->addAction(DirectionControlsOf(profile.direction).item);
    }
}

void TQuillonForm::ShowChoices() {
    const Marks marks = MarksOf(engine_);
    for (const DirectionProfile& profile : DirectionProfiles()) {
        const DirectionControls controls = DirectionControlsOf(profile.direction);
        const bool inForce = profile.direction == marks.direction;
        // The buttons are exclusive: checking one clears the others.
        if (inForce) controls.button->setChecked(true);
        controls.item->setChecked(inForce);
    }
    Mark(AspectItems(), marks.aspect);
    Mark(QualityItems(), marks.quality);
    Mark(SimultaneousItems(), marks.simultaneous);
    Mark(OnExistsItems(), marks.onExists);
    Mark(WhenDoneItems(), marks.whenDone);
    ui_->KeepGoing1->setChecked(marks.keepGoing);
    ui_->KeepSourceDates1->setChecked(marks.keepSourceDates);
    ui_->RememberList1->setChecked(marks.rememberList);
}

void TQuillonForm::KeepGoing1Click(bool checked) {
    engine_.SetKeepGoing(checked);
    ShowChoices();
}

void TQuillonForm::KeepSourceDates1Click(bool checked) {
    engine_.SetKeepSourceDates(checked);
    ShowChoices();
}

void TQuillonForm::RememberList1Click(bool checked) {
    engine_.SetRememberList(checked);
    ShowChoices();
}

void TQuillonForm::OnExistsMenuItemClick(QAction* chosen) {
    // Refused during a run: a run's rows share one rule.
    engine_.SetOnExists(ValueOf(OnExistsItems(), chosen));
    ShowChoices();
}

void TQuillonForm::WhenDoneMenuItemClick(QAction* chosen) {
    engine_.SetWhenDone(ValueOf(WhenDoneItems(), chosen));
    ShowChoices();
}

void TQuillonForm::QualityMenuItemClick(QAction* chosen) {
    // A run's outputs share one quality: the core refuses it during a run.
    engine_.SetQuality(ValueOf(QualityItems(), chosen));
    ShowChoices();
}

void TQuillonForm::SimultaneousMenuItemClick(QAction* chosen) {
    // Refused during a run (the menu is disabled then).
    engine_.SetSimultaneousChoice(ValueOf(SimultaneousItems(), chosen));
    ShowChoices();
}

void TQuillonForm::NoChangeMenuItemClick(QObject* sender) {
    auto* chosen = qobject_cast<QAction*>(sender);
    if (!chosen) return;
    engine_.SetAspect(ValueOf(AspectItems(), chosen));
    ShowChoices();
}

void TQuillonForm::AVItoWMVRadioButtonClick(bool checked) {
    // Both buttons report each change; the one that became checked acts.
    if (!checked) return;
    std::optional<ConvertDirection> checkedNow;
    for (const DirectionProfile& profile : DirectionProfiles()) {
        if (DirectionControlsOf(profile.direction).button->isChecked()) {
            checkedNow = profile.direction;
        }
    }
    if (!checkedNow) return;
    const ConvertDirection chosen = *checkedNow;
    // A switch empties the list: a list with videos is not emptied unasked.
    if (const std::optional<Message> question = engine_.DirectionQuestion(chosen)) {
        if (!Ask(*question, false)) {
            ShowChoices();
            return;
        }
    }
    engine_.SetDirection(chosen);
    UpdateSummaryPanel();
    ShowChoices();
}

void TQuillonForm::ConvertAVItoWMV1Click() {
    // Triggering a checkable item flipped its own mark; the buttons decide.
    ui_->AVItoWMVRadioButton->setChecked(true);
    ShowChoices();
}

void TQuillonForm::ConvertWMVtoAVI1Click() {
    ui_->WMVtoAVIRadioButton->setChecked(true);
    ShowChoices();
}

}  // namespace quillon
