#pragma once

#include "ChangeReviewSheet.h"
#include "CloudIntelligenceConfiguration.h"
#include "DocumentChangeSet.h"
#include "DocumentGenerationPreferences.h"
#include "DocumentGenerationSheet.h"
#include "SessionStore.h"

#include <QFuture>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QAbstractButton;
class QWidget;

namespace qv {

class EditorAlertPresenter;
class EditorModel;

// The regenerate button of one editor window: plans the guide again on this computer, refines the
// result with the cloud model when one is configured (after the author chose how it is to be
// written), and shows the difference to the session as it then stands in the change review, whose
// accepted changes become one undoable edit, saved at once.
//
// One rule decides everything cloud: the configuration given (none: local planning only) routes the
// click, names the button and is the one the refinement uses. What it still lacks (the key, from the
// keyring) is asked for when the button is clicked, before the click is routed. A regeneration
// still running when the window closes is cancelled and its result dropped. GUI thread only.
class Regeneration final : public QObject {
    Q_OBJECT
public:
    using CloudConfiguration = std::function<std::optional<CloudIntelligenceConfiguration>()>;
    // Gets what the cloud configuration still lacks, then calls `ready` (at once when nothing).
    using PrepareCloud = std::function<void(std::function<void()> ready)>;

    // The moments of one regeneration that give the button its title.
    enum class Moment { made, planning, proposalReady, reviewClosed, failed };
    static QString buttonTitle(Moment moment, bool usesCloud);

    // `cloudConfiguration` is asked afresh each time; `prepareCloud` (none: nothing to get) runs
    // before a click is routed; `window` carries the sheets and `button` shows the progress;
    // screenshots for the cloud model are read from `store`.
    Regeneration(EditorModel& model, SessionStore store, CloudConfiguration cloudConfiguration,
                 PrepareCloud prepareCloud, EditorAlertPresenter& alerts, QWidget* window, QAbstractButton* button,
                 QObject* parent = nullptr);
    ~Regeneration() override;

    bool usesConfiguredCloudIntelligence() const;
    // The cloud configuration may have changed: the button's title names what it now does.
    void followCloudIntelligence();

    // The button's action, once prepareCloud is done: the options sheet first when the cloud model
    // is configured, else at once with the default preferences. A click while that is under way,
    // or while planning runs, does nothing.
    void regenerateClicked();
    // Plans with these preferences; nothing while a regeneration runs.
    void regenerateDocument(const DocumentGenerationPreferences& preferences);

    // Shows a proposal's changes for review; nothing while a review is shown (the set is dropped).
    void presentReview(DocumentChangeSet changeSet);

    // The window closes: the running regeneration is cancelled and the sheets go.
    void windowWillClose();

    bool isPlanning() const { return m_isPlanning; }
    // The preferences last chosen in this window; the defaults at first.
    const DocumentGenerationPreferences& generationPreferences() const { return m_preferences; }
    DocumentGenerationSheet* generationSheet() const { return m_generationSheet; }
    ChangeReviewSheet* reviewSheet() const { return m_reviewSheet; }

private:
    void route();
    void presentGenerationSheet();
    void endGenerationSheet();
    void propose(const CaptureSession& proposal);
    void fail(const QString& description);
    void dismissReview();
    void setButton(Moment moment);

    EditorModel& m_model;
    SessionStore m_store;
    CloudConfiguration m_cloudConfiguration;
    PrepareCloud m_prepareCloud;
    EditorAlertPresenter& m_alerts;
    QPointer<QWidget> m_window;
    QPointer<QAbstractButton> m_button;
    bool m_buttonHadFocus = false; // when its work began
    DocumentGenerationPreferences m_preferences;
    Moment m_moment = Moment::made; // the button's
    bool m_isPreparingCloud = false;
    bool m_isPlanning = false;
    bool m_isClosed = false;
    std::optional<QFuture<CaptureSession>> m_refinement;
    QPointer<DocumentGenerationSheet> m_generationSheet;
    QPointer<ChangeReviewSheet> m_reviewSheet;
};

} // namespace qv
