#pragma once

#include "AppSettings.h"
#include "QVSegmentedControl.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <functional>
#include <utility>
#include <vector>

namespace qv::SettingsPickers {

// Choices of a picker: each value with the text it is shown as.
template <class E>
using Choices = std::vector<std::pair<E, QString>>;

// The index of a value among the choices, or -1 when it is not offered.
template <class E>
int indexOf(const Choices<E>& choices, E value)
{
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].first == value)
            return int(i);
    }
    return -1;
}

// When a menu picker's choice is written. The arrow keys and the wheel change a closed menu's
// choice as they pass over it; a choice with consequences (the language asks for a restart) waits
// until the user picks it: from the open list, or by leaving the picker after passing over it.
enum class Commit { onChange, onPick };

// Calls `pick` with the index the user picks in `picker` (see Commit::onPick).
void followPicks(QComboBox& picker, std::function<void(int index)> pick);

// A menu picker over the choices that shows a setting, follows each announcement of it, and
// writes the user's choice.
template <class E>
QComboBox* menu(const Choices<E>& choices, AppSettings& settings, E (AppSettings::*read)() const,
                void (AppSettings::*write)(E), void (AppSettings::*announce)(E), Commit commit = Commit::onChange)
{
    auto* picker = new QComboBox;
    for (const auto& [value, title] : choices)
        picker->addItem(title);
    picker->setCurrentIndex(indexOf(choices, (settings.*read)()));
    QObject::connect(&settings, announce, picker, [picker, choices](E value) {
        const QSignalBlocker quiet(picker);
        picker->setCurrentIndex(indexOf(choices, value));
    });
    const auto chosen = [&settings, write, choices](int index) {
        (settings.*write)(choices.at(std::size_t(index)).first);
    };
    if (commit == Commit::onPick)
        followPicks(*picker, chosen);
    else
        QObject::connect(picker, &QComboBox::activated, &settings, chosen);
    return picker;
}

// The same as a row of segments; a setting whose value is not offered selects none.
template <class E>
QVSegmentedControl* segments(const Choices<E>& choices, AppSettings& settings, E (AppSettings::*read)() const,
                          void (AppSettings::*write)(E), void (AppSettings::*announce)(E))
{
    QStringList titles;
    for (const auto& choice : choices)
        titles.append(choice.second);
    auto* picker = new QVSegmentedControl(titles);
    picker->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    picker->setCurrentIndex(indexOf(choices, (settings.*read)()));
    QObject::connect(&settings, announce, picker,
                     [picker, choices](E value) { picker->setCurrentIndex(indexOf(choices, value)); });
    QObject::connect(picker, &QVSegmentedControl::activated, &settings,
                     [&settings, write, choices](int index) { (settings.*write)(choices.at(std::size_t(index)).first); });
    return picker;
}

} // namespace qv::SettingsPickers
