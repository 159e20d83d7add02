#pragma once

#include "ActionTarget.h"
#include "WindowSystem.h"

#include <QHash>
#include <QPointF>
#include <QString>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace qv {

// Where what a person types shows up again in what the desktop tells of its controls: an editor
// titles its window after the document's first line, a calculator names its display after the
// number it shows. The texts of a typing run's control are read at its first key; read again
// after keys went to it, what changed stands for what was typed, and a capture keeps the earlier
// text instead: a window keeps the title it had before the typing; a control typed into whose name
// followed its content, or that had none, is named by nothing later either. Every target a capture
// stores passes through cleaned(). Held in memory for one capture; main thread only.
//
// A program that does not say in time which control has the keys still has them go to a window:
// the window system tells which, and every title that window takes after the first key is taken
// for one the keys made, as long as the capture runs. The title before is the one the window
// system showed before the key was handled (at the press before it, or when the capture began): a
// busy program may have shown the key already by the time it is.
//
// What is learnt of a typing run changes only what was stored since that run began: a step before
// it saw the window before any key.
class TypingTraces {
public:
    static constexpr std::size_t controlLimit = 64;
    static constexpr qsizetype titleLimit = 256;

    // A control acted on (a click, a shortcut), described as the action began: what it and its window
    // showed before any keys that follow.
    void noteAction(const ActionTarget& target);
    // A typing run begins in `control`, as described at its first key, which the program may well
    // have shown already. Gives the description to keep, cleaned of what earlier runs changed, with
    // the window title an action on the control had before the keys, when one did.
    ActionTarget begin(ActionTarget control, quint64 run);
    // A control typed into, described again after keys went to it: a window title that differs from
    // the one at the first key is what the typing made of it. `readAlike`: described the way the
    // first key's description was (the focused control), so that a name that differs is the
    // control's content, never its label.
    void learn(const ActionTarget& again, bool readAlike);
    // Typing runs are numbered by the caller, from 1, in the order they begin.
    //
    // The windows as the window system showed them before any key that follows.
    void noteWindows(const std::vector<WindowInfo>& windows);
    // A typing run's first key went to the window `windowID` of the window system, titled `title`
    // when asked at that key, of the application that `place` names. A window typed into before
    // keeps its first title; otherwise the title noted before the key holds, else that of the
    // control acted on last in the same application, else `title`.
    void beginInWindow(quint32 windowID, const QString& title, const ActionTarget& place, quint64 run);
    // What the windows typed into are titled now, as `titleOf` tells (none: the window has gone).
    void learnWindowTitles(const std::function<std::optional<QString>(quint32 windowID)>& titleOf);
    // What one window typed into is titled now.
    void learnWindowTitle(quint32 windowID, const QString& title);
    // Counts what was learnt: a change tells that targets cleaned before may be cleaned further.
    quint64 learnt() const { return m_learnt; }
    // The target without what typing changed in its texts.
    ActionTarget cleaned(ActionTarget target) const;
    // Only its window's title: for a target cleaned before, whose window was learnt about since,
    // with what was learnt of the runs up to `runsBegun` (those begun before it was stored).
    ActionTarget withTitleBeforeTyping(ActionTarget target,
                                       quint64 runsBegun = std::numeric_limits<quint64>::max()) const;
    // Forgets everything (a new capture).
    void clear();

    // Whether two descriptions are of one control: the same application and role at the same place.
    static bool isSameControl(const ActionTarget& a, const ActionTarget& b);
    // A look taken after an action that keys followed: it keeps the texts the action's own
    // description had (its window's title in the same application, the name of the same control),
    // and another control found there keeps none of its own.
    static ActionTarget withTextsBeforeTheKeys(ActionTarget after, const ActionTarget& before);

private:
    struct Control {
        std::optional<QString> application;
        std::optional<QString> role;
        QPointF origin;
        std::optional<QString> label; // as at the first key; none once it followed the content
        std::optional<QString> windowTitle; // as at the first key, cleaned
        quint64 run = 0; // the first typed into it

        bool describes(const ActionTarget& target) const;
    };

    Control* controlOf(const ActionTarget& target);
    const Control* controlOf(const ActionTarget& target) const;
    std::optional<QString> titleBeforeTyping(const ActionTarget& target, quint64 runsBegun) const;
    void remember(const std::optional<QString>& application, const QString& typedTitle, const QString& titleBefore,
                  quint64 run);

    struct Window {
        quint32 id = 0;
        std::optional<QString> application;
        QString titleBefore;
        quint64 run = 0; // the first typed into it
    };
    struct TitleBefore {
        QString title;
        quint64 run = 0; // the typing run that may have made the title it stands for
        quint64 learntAs = 0; // the count of what was learnt when it was: the oldest goes first
    };

    std::vector<Control> m_controls; // the one typed into last at the end
    std::vector<Control> m_actedOn; // the controls of the latest actions, the newest at the end
    std::vector<Window> m_windows; // the windows typed into, the first at the beginning
    QHash<quint32, QString> m_titlesShown; // by window, as noted last
    QHash<QString, TitleBefore> m_titles; // application and a title typing made, to the title before it
    quint64 m_learnt = 0;
};

} // namespace qv
