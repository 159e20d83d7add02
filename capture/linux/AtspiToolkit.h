#pragma once

#include <QStringView>

namespace qv {

// What an application's answers on the accessibility bus mean, by the toolkit it names there.
struct AtspiToolkit {
    // Extents and hit tests are relative to the element's window: the toolkit knows no screen
    // coordinates (GTK 4 on X11).
    bool reportsWindowRelativeExtents = false;
    // The toolkit marks what a window shows "showing"; GTK 4 marks only its windows so, and the
    // controls in them merely "visible".
    bool marksShowing = true;
    // A control without a name is named after its type ("EditorSourceView", "AdwGizmo"): GTK 4.
    bool namesUnnamedByType = false;
    // GTK, whose switches answer with an action of their own, "toggle", where its buttons and check
    // boxes answer "click".
    bool isGtk = false;
    // A control whose label marks a letter with an underscore ("Page _1") is named after the
    // label's text with the marks, while the label inside it reads, and reports, "Page 1": GTK 4.
    bool namesWithMnemonics = false;

    // Whether `name` is a type's name standing in for no name: one of the toolkit's own ("GtkEntry")
    // from any toolkit, and where the toolkit names unnamed controls by type, one word of joined
    // capitalised parts that ends in a kind of widget ("HistoryView") or begins with a widget
    // library's prefix ("AdwGizmo").
    bool isTypeName(QStringView name) const;

    // The text a label that marks its mnemonic shows: each "_" goes, and the character after it
    // stays as it is ("__" shows one "_").
    static QString withoutMnemonics(QStringView text);

    // The toolkit of this name (any letter case) and version ("4.8.3").
    static AtspiToolkit of(QStringView name, QStringView version);
};

} // namespace qv
