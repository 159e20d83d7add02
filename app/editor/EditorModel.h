#pragma once

#include "CaptureSession.h"
#include "DecodedScreenshots.h"
#include "EditorTool.h"
#include "Error.h"
#include "RecordingTimeline.h"
#include "Scheduler.h"
#include "SessionStore.h"
#include "common/StepPictureComposer.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

struct ExtractedRecordingFrame;

using StepThumbnails = QHash<QUuid, QImage>;

// The editable state of one open guide: the session, the step and canvas-object selection, undo and
// redo, the debounced autosave, the canvas tool and the style of new marks, and the canvas picture
// and list thumbnails, composed off the GUI thread. Every edit goes through one protocol: record
// undo, change the session, mark it unsaved and restart the autosave, recompose what changed.
//
// Lives on the GUI thread. Every timer and "now" comes from the Scheduler handed in. A change
// signal follows each change of its property (setters announce only real changes). The model's end
// cancels its pending autosave and compositions: what was not saved by then is not written.
class EditorModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(qv::CaptureSession session READ session NOTIFY sessionChanged)
    Q_PROPERTY(QSet<QUuid> selectedStepIDs READ selectedStepIDs WRITE setSelectedStepIDs NOTIFY selectedStepIDsChanged)
    Q_PROPERTY(QImage canvasImage READ canvasImage NOTIFY canvasImageChanged)
    Q_PROPERTY(bool isCanvasImageLoading READ isCanvasImageLoading NOTIFY canvasImageLoadingChanged)
    Q_PROPERTY(QRectF canvasCropRect READ canvasCropRect NOTIFY canvasCropRectChanged)
    Q_PROPERTY(QSizeF canvasSourceSize READ canvasSourceSize NOTIFY canvasSourceSizeChanged)
    Q_PROPERTY(qv::StepThumbnails thumbnails READ thumbnails NOTIFY thumbnailsChanged)
    Q_PROPERTY(bool isSaved READ isSaved NOTIFY savedChanged)
    Q_PROPERTY(qv::EditorTool tool READ tool WRITE setTool NOTIFY toolChanged)
    Q_PROPERTY(std::optional<QUuid> selectedAnnotationID READ selectedAnnotationID WRITE setSelectedAnnotationID
                   NOTIFY selectedAnnotationIDChanged)
    Q_PROPERTY(std::optional<QUuid> editingTextMarkID READ editingTextMarkID NOTIFY textEditingChanged)
    Q_PROPERTY(bool isClickHighlightSelected READ isClickHighlightSelected WRITE setClickHighlightSelected
                   NOTIFY clickHighlightSelectedChanged)
    Q_PROPERTY(quint32 newMarkColor READ newMarkColor WRITE setNewMarkColor NOTIFY newMarkColorChanged)
    Q_PROPERTY(double newMarkLineWidth READ newMarkLineWidth WRITE setNewMarkLineWidth NOTIFY newMarkLineWidthChanged)

public:
    static constexpr int undoCapacity = 60;
    static constexpr Scheduler::Duration coalescingWindow = std::chrono::seconds(1);
    static constexpr Scheduler::Duration autosaveDelay = std::chrono::milliseconds(600);
    static constexpr Scheduler::Duration canvasEditDelay = std::chrono::milliseconds(50);
    static constexpr Scheduler::Duration thumbnailDelay = std::chrono::milliseconds(60);
    static constexpr std::uint32_t defaultNewMarkColor = 0xEC3013;
    static constexpr std::uint32_t highlightMarkColor = 0xFFE24A;

    // Errors of the edits made from frames of the recording.
    class RecordingEditError : public Error {
    public:
        enum class Kind { noSelectedStep, cannotSplitAtTime };
        explicit RecordingEditError(Kind kind) : m_kind(kind) {}
        Kind kind() const { return m_kind; }
        QString errorDescription() const override;
        bool operator==(const RecordingEditError& other) const { return m_kind == other.m_kind; }

    private:
        Kind m_kind;
    };

    struct FontSizeRange {
        double lower;
        double upper;
    };

    // The first step is selected and its picture composed; nothing is recorded or written.
    EditorModel(CaptureSession session, const SessionStore& store, Scheduler& scheduler,
                QObject* parent = nullptr);
    EditorModel(CaptureSession session, const SessionStore& store, QObject* parent = nullptr);
    ~EditorModel() override;

    const CaptureSession& session() const { return m_session; }

    // Selection. Changing the step selection clears the canvas-object selection; selecting a mark
    // clears the click-highlight selection and the other way round. Whoever changes the step
    // selection from outside calls refreshCanvas() afterwards.
    const QSet<QUuid>& selectedStepIDs() const { return m_selectedStepIDs; }
    void setSelectedStepIDs(const QSet<QUuid>& ids);
    // The id of selectedStep(); setting one selects exactly that step, none clears the selection.
    std::optional<QUuid> selectedStepID() const;
    void setSelectedStepID(const std::optional<QUuid>& id);
    std::optional<QUuid> selectedAnnotationID() const { return m_selectedAnnotationID; }
    void setSelectedAnnotationID(const std::optional<QUuid>& id);
    bool isClickHighlightSelected() const { return m_isClickHighlightSelected; }
    void setClickHighlightSelected(bool selected);

    // The selected steps in guide order (ids naming no step left out).
    std::vector<QUuid> orderedSelection() const;
    // The earliest selected step in the guide; valid until the session next changes.
    const CaptureStep* selectedStep() const;
    std::optional<std::size_t> selectedIndex() const;
    std::optional<Annotation> selectedAnnotation() const;
    bool hasSelectedCanvasObject() const;
    std::optional<RecordingTimeline> recordingTimeline() const;
    // The font sizes offered for a text mark, from the width of the canvas's source picture.
    FontSizeRange annotationFontSizeRange() const;

    EditorTool tool() const { return m_tool; }
    void setTool(EditorTool tool);
    std::uint32_t newMarkColor() const { return m_newMarkColor; }
    void setNewMarkColor(std::uint32_t colorHex);
    double newMarkLineWidth() const { return m_newMarkLineWidth; }
    void setNewMarkLineWidth(double width);

    // Pictures. The canvas picture shows `canvasCropRect` of a screenshot of `canvasSourceSize`
    // pixels; both are empty without a picture.
    const QImage& canvasImage() const { return m_canvasImage; }
    bool isCanvasImageLoading() const { return m_isCanvasImageLoading; }
    QRectF canvasCropRect() const { return m_canvasCropRect; }
    QSizeF canvasSourceSize() const { return m_canvasSourceSize; }
    const StepThumbnails& thumbnails() const { return m_thumbnails; }
    // The screenshots kept decoded: the canvas's and those of the steps beside it in the list.
    const DecodedScreenshots& decodedScreenshots() const { return *m_decodedScreenshots; }
    // Off screen (its window hidden or minimised) the editor lets its decoded screenshots go and
    // keeps only the picture on show; they are read again when it comes back on screen.
    void setOnScreen(bool onScreen);

    // The step list reports its rows as they come on and off screen; rows on screen get thumbnails.
    void thumbnailRowAppeared(const QUuid& stepID);
    void thumbnailRowDisappeared(const QUuid& stepID);

    // Brings the canvas picture in line with the selected step; free when nothing changed.
    void refreshCanvas();

    // Saving. `isSaved` is false from the first change after a save until the next successful one.
    bool isSaved() const { return m_isSaved; }
    // The error of the latest failed save, cleared by a successful one.
    std::exception_ptr lastSaveError() const { return m_lastSaveError; }
    QString lastSaveErrorDescription() const;
    bool saveNow();

    // Undo and redo.
    bool canUndo() const { return !m_undoStack.empty(); }
    bool canRedo() const { return !m_redoStack.empty(); }
    void undo();
    void redo();

    // The edit primitives of the inspectors. Edits with the same token less than a second apart
    // are one undo entry ("title-<step id>", "move-<mark id>"); discrete edits pass none.
    void updateSelectedStep(const std::optional<QString>& undoToken, const std::function<void(CaptureStep&)>& change);
    void updateSelectedAnnotation(const QUuid& annotationID, const std::optional<QString>& undoToken,
                                  const std::function<void(Annotation&)>& change);

    // Canvas objects of the selected step; points are pixels of its screenshot.
    // The top-most mark under the point (its drawn bounds grown by 8 pixels).
    std::optional<Annotation> annotationAt(QPointF point) const;
    // Selects the mark under the point, else the click highlight when within the tolerance.
    void selectCanvasObject(QPointF point, double tolerance);
    // Appends a finished mark, selects it and returns to the select tool. A text mark's text is
    // typed at once: it becomes the editing text mark.
    void addAnnotation(const Annotation& mark);
    // The text mark being typed into, from its placing until selecting anything else or
    // endTextEditing(). Editing ends with the mark gone when it was left without text (a blank
    // mark draws nothing and could not be found again); so is the undo entry of its placing when
    // nothing else was edited since.
    std::optional<QUuid> editingTextMarkID() const { return m_editingTextMarkID; }
    void endTextEditing();
    // A text mark of the selected step kept inside the part of the screenshot the canvas shows;
    // while it is typed just after a click placed it, it also grows with its text up to that
    // part's width before it wraps (AnnotationGeometry::fittedText). Other marks come back as
    // they are.
    Annotation fittedToCanvas(const Annotation& mark) const;
    // Moves the visible click highlight, kept inside the picture.
    void moveClickHighlight(QPointF point, const QString& undoToken);
    // A crop turns framing on; none removes the crop and leaves framing as it is.
    void setCustomCrop(const std::optional<QRectF>& crop);
    void setClickHighlightVisible(bool visible);
    void deleteSelectedCanvasObject();
    void deleteSelectedAnnotation();
    void bringSelectedAnnotationToFront();
    void sendSelectedAnnotationToBack();

    // Machine-made results. A reviewed plan becomes one undo entry; with `preservingAuthorEdits`
    // the author's steps and name stay, without it the plan's order is taken too.
    void applyIntelligence(const CaptureSession& planned, bool preservingAuthorEdits);
    // The enrichment of a finished capture, merged three-way so that the author's edits since
    // `baseline` stay, and saved at once. The undo history is merged the same way, so undoing an
    // edit made before it arrived never takes the enrichment (its redaction proposals above all) away.
    void applyBackgroundEnrichment(const CaptureSession& enriched, const CaptureSession& baseline);

    // The step list. Each operation that changes something is one undo entry; none writes, copies or
    // deletes a file. The canvas follows whatever becomes the earliest selected step.
    // Reorders the steps not skipped as dragged in the list of them: `fromPositions` and `to` count
    // in `visibleStepIDs`, the ids of the steps not skipped in guide order; skipped steps stay put.
    void moveVisible(const std::vector<std::size_t>& fromPositions, std::size_t to,
                     const std::vector<QUuid>& visibleStepIDs);
    // Removes the step; when it was the only one selected, the one after it (else the last) is.
    void deleteStep(const QUuid& stepID);
    void deleteSelection();
    // A copy right after the step, sharing its screenshot; the copy is selected.
    void duplicate(const QUuid& stepID);
    // Merges neighbouring captured steps into the earliest, which is selected.
    void merge(const std::vector<QUuid>& stepIDs);
    bool canMergeWithNext() const;
    void mergeWithNext();
    // A note or section after the step (at the end without one), selected.
    void insertTextBlock(ActionKind kind, const std::optional<QUuid>& after);
    // Skipping is the author's decision, kept when a plan or enrichment is merged in.
    void toggleSkip(const QUuid& stepID);
    void toggleSkipSelection(); // skips all selected, or includes them all when all were skipped

    // The review of proposed redactions, in guide order: select the first awaiting review (of the
    // earliest selected step only, when asked and there is one), then confirm the selected one
    // and move on to the next, round to the start.
    void selectFirstPendingPrivacyRedaction(bool currentStepOnly);
    void reviewSelectedRedactionAndContinue();

    // Steps from a frame of the session's recording, written to the session's pictures first. Adding
    // places the step at its moment; splitting puts it right after the selected step when the
    // frame lies more than 0.05 s inside the selected step's time (else cannotSplitAtTime).
    void addStepFromRecordingFrame(const ExtractedRecordingFrame& frame, bool splittingSelectedStep);
    // The frame becomes the selected captured step's picture, without its marks, crop, framing or
    // click ring (else noSelectedStep).
    void replaceSelectedScreenshot(const ExtractedRecordingFrame& frame);

Q_SIGNALS:
    void sessionChanged();
    void selectedStepIDsChanged();
    void canvasImageChanged();
    void canvasImageLoadingChanged();
    void canvasCropRectChanged();
    void canvasSourceSizeChanged();
    void thumbnailsChanged();
    void thumbnailChanged(const QUuid& stepID); // one entry stored or removed
    void savedChanged();
    void historyChanged(); // canUndo or canRedo may have changed
    void toolChanged();
    void selectedAnnotationIDChanged();
    void clickHighlightSelectedChanged();
    void textEditingChanged();
    void newMarkColorChanged();
    void newMarkLineWidthChanged();

private:
    struct MarkReference {
        QUuid stepID;
        QUuid annotationID;
    };

    struct UndoSnapshot {
        QString name;
        std::optional<IntelligenceSource> nameIntelligenceSource;
        std::vector<CaptureStep> steps;
    };

    // One composition (or decode ahead): a wait on the scheduler, then the work on the thread pool.
    // Destroying it cancels it; a result that arrives afterwards is dropped.
    struct PictureJob {
        quint64 generation = 0;
        QString signature;
        ScheduledTask delay;
        std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false);
        ~PictureJob();
    };

    UndoSnapshot undoSnapshot() const;
    void recordUndo(const std::optional<QString>& token);
    void touch();
    void apply(const UndoSnapshot& snapshot);
    void restore(std::vector<UndoSnapshot>& from, std::vector<UndoSnapshot>& to);
    void setSaved(bool saved);
    void publishSession();
    void deselectCanvasObjectUnlessOn(const std::optional<QUuid>& shownStepID);

    std::optional<std::size_t> indexOfStep(const QUuid& id) const;
    void refreshThumbnail(const CaptureStep& step);
    void refreshVisibleThumbnails();
    void moveSelectedAnnotation(bool toFront);
    void removeBlankTextMark(const QUuid& markID);
    void removeThumbnail(const QUuid& stepID);
    void finishListEdit();
    void selectAt(std::size_t position);
    std::optional<QUuid> stepAfter(const QUuid& stepID) const;
    std::optional<std::vector<QUuid>> withNext() const;
    std::vector<MarkReference> pendingPrivacyRedactions() const;
    void selectMark(const MarkReference& reference);
    void selectPendingPrivacyRedaction(const MarkReference& after);

    std::unique_ptr<PictureJob> startComposition(const CaptureStep& step, const QString& path, Scheduler::Duration delay,
                                                 double maxPixel, int priority, bool isCanvas);
    void canvasComposed(quint64 generation, const QUuid& stepID, const std::optional<QString>& screenshotFile,
                        std::optional<StepPictureComposer::Composed> result);
    void thumbnailComposed(quint64 generation, const QUuid& stepID,
                           std::optional<StepPictureComposer::Composed> result);
    void clearCanvasPicture();
    // The part of the selected step's screenshot the canvas shows; empty before its picture is made.
    QRectF canvasArea() const;
    void setCanvasLoading(bool loading);
    void decodeAround(std::size_t shownIndex);

    CaptureSession m_session;
    QSet<QUuid> m_selectedStepIDs;
    QImage m_canvasImage;
    bool m_isCanvasImageLoading = false;
    QRectF m_canvasCropRect;
    QSizeF m_canvasSourceSize;
    StepThumbnails m_thumbnails;
    bool m_isSaved = true;
    std::exception_ptr m_lastSaveError;
    EditorTool m_tool = EditorTool::select;
    std::optional<QUuid> m_selectedAnnotationID;
    bool m_isClickHighlightSelected = false;
    std::optional<QUuid> m_editingTextMarkID;
    bool m_editingTextGrows = false; // the editing text mark was placed by a click, not drawn
    std::uint32_t m_newMarkColor = defaultNewMarkColor;
    double m_newMarkLineWidth = 6;

    SessionStore m_store;
    Scheduler& m_scheduler;
    ScheduledTask m_saveTask;
    std::unique_ptr<PictureJob> m_canvasTask;
    // The canvas's screenshot and those of the steps beside it in the list.
    std::shared_ptr<DecodedScreenshots> m_decodedScreenshots = std::make_shared<DecodedScreenshots>(4);
    std::vector<std::unique_ptr<PictureJob>> m_decodesAhead;
    bool m_isOnScreen = true;
    std::optional<QString> m_canvasSignature;
    std::optional<QUuid> m_canvasDisplayedStepID;
    std::optional<QString> m_canvasDisplayedScreenshotFile;
    QHash<QUuid, QString> m_thumbnailSignatures;
    std::map<QUuid, std::unique_ptr<PictureJob>> m_thumbnailTasks;
    QSet<QUuid> m_visibleThumbnailStepIDs;
    quint64 m_nextGeneration = 1;

    std::vector<UndoSnapshot> m_undoStack;
    std::vector<UndoSnapshot> m_redoStack;
    std::optional<QString> m_lastUndoToken;
    std::optional<Scheduler::TimePoint> m_lastUndoAt;
};

} // namespace qv
