#pragma once

// The design system of the windows, in one include.
//
// Tokens:      QVColor (colours, resolved per look), QVSpace, QVRadius, QVBorder, QVControlSize
//              (lengths in points), QVFont (fonts).
// Look:        QVTheme (light or dark: the desktop's, forced, or given to part of a widget tree),
//              QVMotion (animations on or off), QVSymbol (symbols by name, from the icon theme).
// Buttons:     QVButton with QVPrimaryButtonStyle, QVSecondaryButtonStyle or QVAccentButtonStyle.
// Tags:        QVTagBadge, QVTagIcon (colour from QVTagTone, a hash of the tag's text).
// Components:  QVLabel, QVSymbolView, QVDialogTextField, QVMenuTriggerLabel, QVCloseButton,
//              QVSidebarRow, QVSectionLabel, QVChip, QVDivider, QVCard, QVEmptyState, QVNotice.
//
// Every text a component shows is plain text given by the caller, already localised;
// QVPlainText::setButtonTitle gives other Qt buttons a title the same way.

#include "QVAppearance.h"
#include "QVButton.h"
#include "QVCard.h"
#include "QVChip.h"
#include "QVCloseButton.h"
#include "QVColor.h"
#include "QVDialogTextField.h"
#include "QVDivider.h"
#include "QVEmptyState.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLengths.h"
#include "QVMenuTriggerLabel.h"
#include "QVMotion.h"
#include "QVNotice.h"
#include "QVPlainText.h"
#include "QVSectionLabel.h"
#include "QVSidebarRow.h"
#include "QVSymbol.h"
#include "QVTagBadge.h"
#include "QVTagTone.h"
#include "QVTheme.h"
