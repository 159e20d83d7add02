#pragma once

#include "CaptureMode.h"
#include "CaptureWindowSelection.h"
#include "RegionSelector.h"
#include "common/CaptureOptions.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QScrollArea;
class QVBoxLayout;

namespace qv {

class QVButton;
class QVLabel;
class QVRadioGroup;
class QVSegmentedControl;
class QVSwitch;
class SheetBody;
class WindowChoiceRow;
class WindowPreviewModel;
class WindowPreviewPane;

// Where one capture is set up before it starts: the target (a window, the full screen or a
// region), which window (listed front to back, with a live picture) or which region (drawn on
// screen), the countdown and two options. It edits the owner's options in place and ends through
// Cancel (Escape) or Start (Return, only while the choice is complete); it starts nothing itself.
class CaptureSheet : public QDialog {
    Q_OBJECT

public:
    // The owner's options, read and written in place.
    struct Binding {
        std::function<CaptureOptions()> get;
        std::function<void(const CaptureOptions&)> set;
    };
    // What the sheet reaches outside itself; tests give their own.
    struct Services {
        std::function<std::vector<CaptureWindowSelection>()> listWindows;
        std::function<void(const std::optional<QRectF>& initial, RegionSelector::Completion)> selectRegion;
        const WindowSystem* windows = nullptr;
        WindowPreviewModel* previewModel = nullptr; // made by the sheet when not given
        static Services standard();
    };

    static constexpr int windowTargetWidth = 760;
    static constexpr int otherTargetWidth = 540;
    static constexpr int countdownChoices[] = {0, 3, 5, 10};

    CaptureSheet(CaptureMode mode, Binding options, std::function<void()> onCancel, std::function<void()> onStart,
                 QWidget* parent = nullptr, Services services = Services::standard());
    ~CaptureSheet() override;

    // Opens the sheet over the owner's window (modal to that window), to be deleted when it closes:
    // Cancel closes it; `onStart` is the owner's to act on, and the owner closes the sheet.
    static CaptureSheet* present(QWidget* owner, CaptureMode mode, Binding options, std::function<void()> onStart);

    // The windows a capture can record, front to back: on screen, not this program's, on the
    // ordinary layer, more than 5 % opaque and at least 120 × 80 points; each window number once.
    // A window without a name is called "captureSheet.window", one without an application name
    // "captureSheet.unknownApp"; names are trimmed.
    static std::vector<CaptureWindowSelection> capturableWindows(const std::vector<WindowDescription>& windows,
                                                                 qint32 ownProcessID);
    static std::vector<CaptureWindowSelection> listWindows(const WindowSystem& system = WindowSystem::system());
    // "captureSheet.region.prompt" without a region, else its size formatted into
    // "captureSheet.region.origin" followed by the origin, "(0, 25)"; numbers truncated toward zero.
    static QString regionDescription(const std::optional<QRectF>& region);

    bool canStart() const;
    // The chosen window's number while the target is a window, else 0: the preview restarts when it changes.
    quint32 previewTaskID() const;
    const std::vector<CaptureWindowSelection>& windows() const { return m_windows; }
    bool isChoosingRegion() const { return m_choosingRegion; }
    // Lists the windows again; for the window target the selection is kept while its window is
    // listed, else the first listed window is chosen (none when nothing is listed).
    void refreshWindows();
    void chooseRegion();

    WindowPreviewModel& previewModel() const { return *m_previewModel; }
    WindowPreviewPane* previewPane() const { return m_previewPane; }
    QVButton* startButton() const { return m_start; }
    QVButton* regionButton() const { return m_regionButton; }
    QVSegmentedControl* targetPicker() const { return m_targetPicker; }
    std::vector<WindowChoiceRow*> windowRows() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    QWidget* buildTargetSection();
    QWidget* buildOptionsSection();
    QWidget* optionRow(const QString& titleKey, const QString& hintKey, QWidget* control);
    void edit(const std::function<void(CaptureOptions&)>& change);
    void targetChosen(CaptureTarget target);
    void rebuildWindowRows();
    // Everything shown follows the options and the view state.
    void sync();
    void restartPreviewIfNeeded();

    CaptureMode m_mode;
    Binding m_options;
    std::function<void()> m_onCancel;
    std::function<void()> m_onStart;
    Services m_services;
    std::unique_ptr<WindowPreviewModel> m_ownPreviewModel;
    WindowPreviewModel* m_previewModel = nullptr;

    std::vector<CaptureWindowSelection> m_windows;
    bool m_choosingRegion = false;
    std::optional<quint32> m_runningPreviewID;
    bool m_shown = false;

    SheetBody* m_body = nullptr;
    QWidget* m_column = nullptr;
    QVSegmentedControl* m_targetPicker = nullptr;
    QVLabel* m_targetHint = nullptr;
    QWidget* m_windowChooser = nullptr;
    QWidget* m_refreshWindows = nullptr;
    QScrollArea* m_windowScroll = nullptr;
    QVBoxLayout* m_windowRowsLayout = nullptr;
    QVRadioGroup* m_windowChoices = nullptr;
    QWidget* m_windowEmpty = nullptr;
    QWidget* m_regionChooser = nullptr;
    QVLabel* m_regionTitle = nullptr;
    QVLabel* m_regionDescription = nullptr;
    QVButton* m_regionButton = nullptr;
    QComboBox* m_countdown = nullptr;
    QVSwitch* m_highlight = nullptr;
    QVSwitch* m_merge = nullptr;
    WindowPreviewPane* m_previewPane = nullptr;
    QVButton* m_start = nullptr;
};

} // namespace qv
