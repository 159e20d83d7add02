#pragma once

#include <QAccessible>

class QLabel;
class QWidget;

// What screen readers are told of the design system's own widgets: every QVAbstractButton answers
// through QVAccessibleButton; a sidebar row is a button that can be selected, a spinner an
// animation, a segmented control a group (of radio buttons), a tool-tip bubble a tool tip, a lone
// symbol a graphic when it is named, a scrolled document (QVScrollDocument) a document, a window
// made of a plain widget a window (a popup one a popup menu). It is installed when the application starts (a window's title
// can be asked for before any of the widgets exists) and again, harmlessly, by the widgets.
namespace qv::QVAccessibility {

// Calls after the first do nothing.
void install();

// Ties the title of a row to the row's control: the control is labelled by the title for screen
// readers (a relation; a drop-down's own name is its value on this desktop, so the relation is what
// says what it sets), and named by it where it has no name of its own. The title and the control
// must be children of one widget, as Qt finds a label only among the control's siblings.
void setLabel(QLabel& title, QWidget& control);

// Gives a plain widget of ours (a class of its own made of a QWidget: a container of rows, a row)
// the role screen readers hear instead of a filler: a list, a list item. Set before anything asks
// for the widget's accessible interface.
void setRole(QWidget& widget, QAccessible::Role role);

} // namespace qv::QVAccessibility
