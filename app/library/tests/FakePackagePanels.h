#pragma once

#include "library/ProjectPackageController.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

namespace qv::test {

// File dialogs that answer at once with a path the test chose (or cancel), and an alert that only
// records what it was asked to say.
struct FakePackagePanels {
    std::optional<QString> answer;
    // Set: a save dialog confirms the suggested name in this folder, as a user pressing Save does.
    std::optional<QString> saveIntoFolder;
    std::vector<FileChooserRequest> requests;
    std::vector<QPointer<QWidget>> dialogWindows;
    std::vector<std::pair<QString, QString>> alerts;
    QStringList revealed;

    ProjectPackageController::Panels panels()
    {
        auto dialog = [this](QWidget* window, const FileChooserRequest& request,
                             std::function<void(std::optional<QString>)> done) {
            requests.push_back(request);
            dialogWindows.emplace_back(window);
            if (saveIntoFolder && !request.suggestedName.isEmpty())
                done(*saveIntoFolder + u'/' + request.suggestedName);
            else
                done(answer);
        };
        return {.save = dialog,
                .open = dialog,
                .failure = [this](QWidget*, const QString& title, const QString& text) { alerts.emplace_back(title, text); },
                .reveal = [this](const QString& path) { revealed.append(path); }};
    }
};

} // namespace qv::test
