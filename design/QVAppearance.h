#pragma once

namespace qv {

// The two looks every colour of the design system has. Which one is in effect where a widget draws
// is decided by QVTheme (the application's look, or a look given to one part of the widget tree).
enum class QVAppearance { light, dark };

} // namespace qv
