#pragma once

// What screen readers are told of the design system's own widgets: every QVAbstractButton answers
// through QVAccessibleButton; a sidebar row is a button that can be selected, a spinner an
// animation, a segmented control a group (of radio buttons), a tool-tip bubble a tool tip. The
// widgets install it when they are made.
namespace qv::QVAccessibility {

// Calls after the first do nothing.
void install();

} // namespace qv::QVAccessibility
