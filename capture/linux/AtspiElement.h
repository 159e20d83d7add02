#pragma once

#include "AXElement.h"

#include "AtspiToolkit.h"
#include "InspectionDeadline.h"
#include "SurfacePlacement.h"

#include <QDeadlineTimer>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

typedef struct _AtspiAccessible AtspiAccessible;
typedef struct _AtspiStateSet AtspiStateSet;

namespace qv {

class AtspiAccessibilityService;

// One AT-SPI accessible, answering the inspector's attributes in the program's role vocabulary.
// It reads each fact at most once (the element lives for one inspection). It never reads the text
// of an editable element or a password field.
class AtspiElement final : public AXElement {
public:
    static constexpr int childLimit = 500;

    // Takes over one reference to the accessible.
    AtspiElement(AtspiAccessible* accessible, AtspiAccessibilityService& service);
    ~AtspiElement() override;
    AtspiElement(const AtspiElement&) = delete;
    AtspiElement& operator=(const AtspiElement&) = delete;

    std::optional<QString> string(AXAttribute attribute) override;
    std::optional<bool> boolean(AXAttribute attribute) override;
    AXElementRef element(AXAttribute attribute) override;
    std::vector<AXElementRef> shownChildren(int limit) override;
    std::optional<QPointF> position() override;
    std::optional<QSizeF> size() override;
    std::optional<qint64> processID() override;

    AtspiAccessible* accessible() const { return m_accessible; }
    // The AT-SPI role (an AtspiRole value).
    int atspiRole();
    bool hasState(int state);
    // Whether the element shows: marked "showing", or "visible" where its toolkit marks nothing in
    // a window showing.
    bool isShown();
    // Whether it shows, or nothing when its program did not tell its states.
    std::optional<bool> shownIfTold();
    // Whether the element is a window of its application.
    bool isTopLevel();
    // Whether its application's toolkit has this name (case aside).
    bool isFromToolkit(const char* name);
    // Screen extents, when the element has a component: those its toolkit reports, placed on the
    // screen where the toolkit reports them relative to the element's window or popup, and moved
    // by how far the element shows from where it is reported.
    std::optional<QRectF> extents();
    // The extents as the toolkit reports them.
    std::optional<QRectF> reportedExtents();
    // Where the coordinates the toolkit reports lie on the screen: as they are, or relative to the
    // surface the element is drawn on where its toolkit reports positions relative to its window.
    SurfacePlacement placement();
    // How far the element shows from where its toolkit reports it (after the placement).
    QPointF misplacement() const { return m_misplacement; }
    // Takes the surface and the misplacement of the element it was found in.
    void placeIn(AtspiElement& parent);
    // Whether the element is a popup (a popover, a tooltip) drawn on a surface of its own, while its
    // toolkit reports it relative to the window that opened it (GTK 4).
    bool isPopup();
    // The window or popup the element is drawn on, among its ancestors.
    std::shared_ptr<AtspiElement> enclosingSurface();
    // The toolkit of the element's application.
    AtspiToolkit toolkit();
    // The name the application gives the element, its toolkit's stand-ins for no name and its
    // doubled names mended.
    std::optional<QString> name();
    // The children, each with its own reference and placed in this element, as far as `deadline`
    // allows (by default the question's being answered); none of a container that manages its
    // descendants or reports more than `childLimit` children: a spreadsheet's table reports
    // millions of cells, each one a question to its program. What is needed of such a container
    // (the cell at a point) the hit test finds. `answered`, when given, tells whether the element
    // answered at all.
    std::vector<std::shared_ptr<AtspiElement>> children(QDeadlineTimer deadline = InspectionDeadline::current(),
                                                        bool* answered = nullptr);
    // The same from the child at `from` on, in order, with an empty place for each child that could
    // not be read; `count` tells how many children there are to read in all.
    std::vector<std::shared_ptr<AtspiElement>> childrenFrom(int from, QDeadlineTimer deadline, bool* answered,
                                                            int* count);
    // The children that are shown (or all of them), as children() gives them; those not yet known
    // to be shown when `deadline` passes are left out.
    std::vector<std::shared_ptr<AtspiElement>> showingChildren(bool includeHidden = false,
                                                               QDeadlineTimer deadline = InspectionDeadline::current());
    // Whether the element manages its descendants or has more children than a walk may ask for.
    bool isTooLargeToWalk();
    // The field of a drop-down list that takes typed text, or null.
    std::shared_ptr<AtspiElement> editableField();
    // The element a LABELLED_BY relation names, else the one label placed before this field.
    AXElementRef labelElement();

private:
    // What the element reports (0 when it does not answer), asked anew each time: an application's
    // element serves several inspections while its windows come and go.
    int childCount(bool* answered = nullptr);
    // The child at that index, placed in this element when `placed` (not an application's windows).
    std::shared_ptr<AtspiElement> child(int index, bool placed);
    // Takes the placement from an element of the same surface, when that one knows it.
    void shareSurfaceWith(AtspiElement& sameSurface);
    std::optional<QString> givenName(std::optional<QString> name);
    // The text of the label a control shows, when it is `name` without its mnemonic's marks.
    std::optional<QString> shownMnemonicLabel(const QString& name);
    std::optional<QString> description();
    // Whether the element is a field without a name of its own, named by a label, whose description
    // is its tooltip.
    bool describesWithTooltip();
    std::optional<QString> value();
    std::optional<QString> readValue();
    std::optional<QString> axRole();
    std::shared_ptr<AtspiElement> parentElement();
    AXElementRef enclosingWindow();
    AXElementRef labelledBy();
    AXElementRef labelBeside();
    AXElementRef applicationWindow(int requiredState);
    bool readIsPopup();
    bool isMenuButton();
    bool isSwitch();
    bool namesItsValue();
    // Whether the element is a drop-down list whose field takes typed text.
    bool isEditableComboBox();
    // The words a drop-down list shows for its current choice.
    std::optional<QString> shownChoice();

    AtspiAccessible* m_accessible;
    AtspiAccessibilityService& m_service;
    std::optional<int> m_role;
    std::optional<std::optional<QString>> m_axRole;
    AtspiStateSet* m_states = nullptr;
    std::optional<std::shared_ptr<AtspiElement>> m_parent;
    std::optional<std::optional<QString>> m_name;
    std::optional<std::optional<QString>> m_description;
    std::optional<std::optional<QString>> m_value;
    std::optional<std::optional<qint64>> m_processID;
    std::optional<std::optional<QRectF>> m_extents;
    std::optional<SurfacePlacement> m_placement;
    std::optional<bool> m_isPopup;
    std::optional<bool> m_isSwitch;
    std::optional<int> m_layer;
    QPointF m_misplacement;
    std::optional<AtspiToolkit> m_toolkit;
    std::optional<AXElementRef> m_labelledBy;
    std::optional<std::shared_ptr<AtspiElement>> m_editableField;
};

} // namespace qv
