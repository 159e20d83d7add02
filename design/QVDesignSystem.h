#pragma once

// The design system of the windows, in one include.
//
// Tokens:      QVColor (colours, resolved per look), QVSpace, QVRadius, QVBorder, QVControlSize
//              (lengths in points), QVFont (fonts).
// Look:        QVTheme (light or dark: the desktop's, forced, or given to part of a widget tree),
//              QVMotion (animations on or off), QVSymbol (symbols by name, from the icon theme),
//              QVDisclosure (the header of a group that opens and closes) and QVPictureWell (a
//              picture on its well), drawn by buttons and list rows alike.
// Buttons:     QVButton with QVPrimaryButtonStyle, QVSecondaryButtonStyle or QVAccentButtonStyle.
// Tags:        QVTagBadge, QVTagIcon (colour from QVTagTone, a hash of the tag's text).
// Components:  QVLabel, QVSymbolView, QVSymbolLabel, QVElidingLabel, QVDialogTextField,
//              QVMenuTriggerLabel, QVCloseButton, QVSidebarRow, QVSectionLabel, QVChip, QVDivider,
//              QVCard, QVSurface, QVStatusDot, QVEmptyState, QVNotice.
// Controls:    QVSwitch, QVSegmentedControl, QVSymbolButton, QVLinkButton, QVChoiceTile, QVSwatch,
//              QVSwatchRow, QVStepper, QVSlider, QVSpinner, QVToolTipBubble. Each draws itself in
//              every state (enabled, disabled, hovered, pressed, focused, checked) in both looks;
//              the clickable ones share QVAbstractButton (disabled look, keys, what screen readers
//              hear) and QVFocusMark (the one keyboard-focus mark).
//
// Every text a component shows is plain text given by the caller, already localised;
// QVPlainText::setButtonTitle gives other Qt buttons a title the same way.

#include "QVAbstractButton.h"
#include "QVAppearance.h"
#include "QVButton.h"
#include "QVCard.h"
#include "QVChip.h"
#include "QVChoiceTile.h"
#include "QVCloseButton.h"
#include "QVColor.h"
#include "QVDialogTextField.h"
#include "QVDisclosure.h"
#include "QVDivider.h"
#include "QVElidingLabel.h"
#include "QVEmptyState.h"
#include "QVFocusMark.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLengths.h"
#include "QVLinkButton.h"
#include "QVMenuTriggerLabel.h"
#include "QVMotion.h"
#include "QVNotice.h"
#include "QVPictureWell.h"
#include "QVPlainText.h"
#include "QVSectionLabel.h"
#include "QVSegmentedControl.h"
#include "QVSidebarRow.h"
#include "QVSlider.h"
#include "QVSpinner.h"
#include "QVStatusDot.h"
#include "QVStepper.h"
#include "QVSwatch.h"
#include "QVSwatchRow.h"
#include "QVSwitch.h"
#include "QVSymbol.h"
#include "QVSymbolButton.h"
#include "QVSymbolLabel.h"
#include "QVSurface.h"
#include "QVTagBadge.h"
#include "QVTagTone.h"
#include "QVTheme.h"
#include "QVToolTipBubble.h"
